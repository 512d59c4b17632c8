// Puts in the blocks of a preview page that wait inside comments (the page is written so, past
// its first screens, because the browser's parser passes over a comment at a fraction of the cost
// of the markup it holds): each block as it nears the view, and all the others a few at a time
// whenever the page is idle, so that soon the page holds all its text. A block keeps its guessed
// height until it is laid out, so nothing moves when one is put in. And it lays out the blocks
// that a scroll brings into view in the frame that shows them. The preview page itself runs no
// script; this one runs in the viewer's own world.
(function () {
    'use strict';
    if (!document.body)
        return;
    const waiting = [];
    const skippable = [];
    for (const block of document.body.children) {
        if (block.style.contentVisibility === 'auto')
            skippable.push(block);
        if (block.firstChild && block.firstChild.nodeType === Node.COMMENT_NODE)
            waiting.push(block);
    }

    function putIn(block) {
        const comment = block.firstChild;
        if (comment && comment.nodeType === Node.COMMENT_NODE)
            block.innerHTML = comment.data;
    }

    // A block the browser skips is laid out only in the frame after the one that brings it into
    // view, and that frame already shows the view where the block is, empty. A jump of the scroll
    // bar lands far past the margin the browser lays out ahead, so here the blocks in view are
    // laid out as the page is scrolled, in the frame that shows them; those left far behind are
    // skipped again (at the height they were laid out to, which the browser remembers).
    const laidOut = new Set();
    function firstReaching(y) {
        let low = 0;
        let high = skippable.length;
        while (low < high) {
            const middle = (low + high) >> 1;
            if (skippable[middle].getBoundingClientRect().bottom <= y)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }
    function layOutInView() {
        const viewHeight = window.innerHeight;
        for (const block of laidOut) {
            const box = block.getBoundingClientRect();
            if (box.bottom < -viewHeight || box.top > 2 * viewHeight) {
                block.style.contentVisibility = 'auto';
                laidOut.delete(block);
            }
        }
        for (let i = firstReaching(0); i < skippable.length; ++i) {
            const block = skippable[i];
            if (block.getBoundingClientRect().top >= viewHeight)
                break;
            if (!laidOut.has(block)) {
                putIn(block);
                block.style.contentVisibility = 'visible';
                laidOut.add(block);
            }
        }
    }
    if (skippable.length > 0)
        window.addEventListener('scroll', layOutInView, { passive: true });

    if (waiting.length === 0)
        return;

    // A screen ahead of the view, so that scrolling finds the text there already.
    const nearView = new IntersectionObserver(function (entries, observer) {
        for (const entry of entries) {
            if (entry.isIntersecting) {
                observer.unobserve(entry.target);
                putIn(entry.target);
            }
        }
    }, { rootMargin: '100% 0px' });
    for (const block of waiting)
        nearView.observe(block);

    let next = 0;
    function putInNext() {
        const block = waiting[next++];
        nearView.unobserve(block);
        putIn(block);
    }
    function putInSome(deadline) {
        do
            putInNext();
        while (next < waiting.length && deadline.timeRemaining() > 2);
        if (next < waiting.length)
            requestIdleCallback(putInSome, { timeout: 200 });
    }
    requestIdleCallback(putInSome, { timeout: 200 });

    // A copy takes what the selection holds, which may reach blocks not yet put in: all go in
    // before the browser reads the selection.
    document.addEventListener('copy', function () {
        while (next < waiting.length)
            putInNext();
    }, true);
})();
