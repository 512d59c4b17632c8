// Puts in the blocks of a preview page that wait inside comments (the page is written so, past
// its first screens, because the browser's parser passes over a comment at a fraction of the cost
// of the markup it holds): each block as it nears the view, and all the others a few at a time
// whenever the page is idle, so that soon the page holds all its text. A block keeps its guessed
// height until it is laid out, so nothing moves when one is put in. The preview page itself runs
// no script; this one runs in the viewer's own world.
(function () {
    'use strict';
    if (!document.body)
        return;
    const waiting = [];
    for (const block of document.body.children) {
        if (block.firstChild && block.firstChild.nodeType === Node.COMMENT_NODE)
            waiting.push(block);
    }
    if (waiting.length === 0)
        return;

    function putIn(block) {
        const comment = block.firstChild;
        if (comment && comment.nodeType === Node.COMMENT_NODE)
            block.innerHTML = comment.data;
    }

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
