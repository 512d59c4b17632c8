#include "about/about_dialog.h"

#include "app_info.h"
#include "window_font.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace rainquill {

namespace {

constexpr int kClientWidth = 465;
constexpr int kClientHeight = 333;
constexpr int kFontPixels = kWindowFontPixels;
constexpr int kTitlePixels = 16;
constexpr int kScrollIntervalMs = 250;
// Labels on one row start within a few pixels of each other's top; rows are 16 pixels apart or
// more. A caption longer than its place pushes the rest of its row along by this gap.
constexpr int kRowTolerance = 6;
constexpr int kRowPitch = 16;
constexpr int kLabelGap = 4;
// The credits' column starts here; a caption of the left column that reaches it moves the whole
// column along, keeping this gap, so that the two columns never read as one line.
constexpr int kRightColumnLeft = 248;
constexpr int kColumnGap = 12;
// The description box shows this many whole lines at a time, with a small margin around them.
constexpr int kDescriptionLines = 2;
constexpr int kDescriptionMargin = 2;

// The line that crosses the bottom edge: a quotation from the Book of Songs and its source,
// entering from the right behind a run of ideographic spaces and leaving a run behind it.
constexpr int kLeadingSpaces = 43;
constexpr int kTrailingSpaces = 35;
constexpr QChar kIdeographicSpace(0x3000);

QString quotation()
{
    return AboutDialog::tr(
        "蒹葭苍苍，白露为霜。所谓伊人，在水一方。溯洄从之，道阻且长。溯游从之，宛在水中央。");
}

QString quotationSource()
{
    return AboutDialog::tr("（出自《诗经》〈蒹葭〉篇）");
}

QString scrollingLine()
{
    return QString(kLeadingSpaces, kIdeographicSpace) + quotation() + quotationSource() +
           QString(kTrailingSpaces, kIdeographicSpace);
}

// The last position shows the line's last character, then the next tick starts over from 0.
int lastScrollPosition()
{
    return kLeadingSpaces + int(quotation().size() + quotationSource().size()) - 1;
}

// Ten lines, each as wide as the box.
QString description()
{
    return AboutDialog::tr("　　这是一套可以将文字变成五彩\n"
                           "缤纷的渐变彩色文字，有七种型态\n"
                           "可选，颜色可自由搭配，按鼠标左\n"
                           "键打开颜色对话框让您选色；按鼠\n"
                           "标右键则是直接从萤幕上选色，且\n"
                           "即时预览，并直接产生论坛采用的\n"
                           "BB CODE 及做网页用的 HTML TAG\n"
                           "两种标籤语法供应用，美化网页，\n"
                           "还能选择预览的背景颜色唷～希望\n"
                           "各位能够善加利用 ^_^");
}

const QString kTranslator = QStringLiteral("许青禾");
const QString kSchool = QStringLiteral("雨川高级中学");
const QString kSchoolUrl = QStringLiteral("https://yuchuan-school.example.org/");
const QString kContributor = QStringLiteral("周以安");
const QString kTesters[] = {QStringLiteral("陈小溪"), QStringLiteral("王一帆"),
                            QStringLiteral("赵明远"), QStringLiteral("孙若水")};
const QString kMailUser = QStringLiteral("author");

// The classic named colours the window is drawn in.
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kGrey(0x80, 0x80, 0x80);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kTeal(0x00, 0x80, 0x80);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kFuchsia(0xFF, 0x00, 0xFF);
const QColor kPurple(0x80, 0x00, 0x80);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kBlack(0x00, 0x00, 0x00);
// The light face of a 3-D edge in the classic desktop scheme.
const QColor kLight3D(0xE3, 0xE3, 0xE3);

QUrl mailLink()
{
    const QString recipient = QString::fromUtf8(kAuthorName) + QStringLiteral(" <") + kMailUser +
                              QLatin1Char('@') + QString::fromUtf8(kCreditDomain) +
                              QLatin1Char('>');
    const QString subject = QStringLiteral("[") + QString::fromUtf8(kApplicationTitle) + u' ' +
                            AboutDialog::tr("意见回馈") + QStringLiteral("]");
    // Encoded by hand so the display name, the angle brackets and the bracketed subject reach
    // the mail program as they are, whatever QUrl would otherwise leave bare.
    return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(recipient, "@") +
                                 "?Subject=" + QUrl::toPercentEncoding(subject),
                             QUrl::StrictMode);
}

// A web address as the reader knows it: no scheme, no bare trailing slash.
QString addressText(const char* url)
{
    QString text = QUrl(QString::fromUtf8(url)).toDisplayString(QUrl::RemoveScheme);
    if (text.startsWith(QLatin1String("//")))
        text.remove(0, 2);
    if (text.endsWith(QLatin1Char('/')) && text.count(QLatin1Char('/')) == 1)
        text.chop(1);
    return text;
}

AboutDialog::UrlOpener& urlOpener()
{
    static AboutDialog::UrlOpener opener;
    return opener;
}

// A panel with a raised outer bevel, a one-pixel border and a lowered inner bevel: three
// pixels of frame on every side around the banner it holds.
class BevelPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor light = palette().color(QPalette::Light);
        const QColor shadow = palette().color(QPalette::Dark);
        drawBevel(painter, rect(), light, shadow);
        drawBevel(painter, rect().adjusted(2, 2, -2, -2), shadow, light);
    }

private:
    static void drawBevel(QPainter& painter, const QRect& r, const QColor& topLeft,
                          const QColor& bottomRight)
    {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
};

// A one-line label in a strip exactly as high as its font's pixel size. The font's line box
// is taller than that, so the text is placed by its ink, not by the line box, and neither
// edge of the strip cuts the ideographs. A line in letters is placed by the ink of the whole
// line instead, whose descenders reach lower than an ideograph.
class StripLabel : public QLabel
{
public:
    StripLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
    }

    void setWholeLine(const QString& line)
    {
        const bool letters = std::any_of(line.begin(), line.end(), [](QChar c) {
            return c.unicode() < kIdeographicSpace.unicode() && !c.isSpace();
        });
        m_inkOf = letters ? line : QStringLiteral("国");
    }
    // The strip's height: the font's pixel size, or the ink's height when that is more (the
    // brackets and descenders of a line in letters).
    int stripHeight() const
    {
        return std::max(kFontPixels, fontMetrics().tightBoundingRect(m_inkOf).height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        const QRect ink = fontMetrics().tightBoundingRect(m_inkOf);
        const int baseline = (height() - ink.height()) / 2 - ink.top();
        painter.drawText(QPoint(0, baseline), text());
    }

private:
    QString m_inkOf = QStringLiteral("国");
};

} // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(tr("关于这套软体..."));
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(WindowFont());

    createControls();
    fitRows();

    m_scrollTimer = new QTimer(this);
    m_scrollTimer->setObjectName(QStringLiteral("scrollTimer"));
    m_scrollTimer->setInterval(kScrollIntervalMs);
    connect(m_scrollTimer, &QTimer::timeout, this, &AboutDialog::scrollLine);
}

// Labels of a row pushed apart where a caption is longer than its place; gives the rightmost edge.
static int fitRowsOf(const std::vector<QLabel*>& labels)
{
    std::map<int, std::vector<QLabel*>> rows;
    for (QLabel* label : labels) {
        const int row = (label->y() + kRowTolerance) / kRowPitch;
        rows[row].push_back(label);
    }
    int right = 0;
    for (auto& [row, rowLabels] : rows) {
        std::sort(rowLabels.begin(), rowLabels.end(),
                  [](const QLabel* a, const QLabel* b) { return a->x() < b->x(); });
        for (std::size_t i = 1; i < rowLabels.size(); ++i) {
            const int overlap =
                rowLabels[i - 1]->geometry().right() + kLabelGap - rowLabels[i]->x();
            if (overlap <= 0)
                continue;
            for (std::size_t k = i; k < rowLabels.size(); ++k)
                rowLabels[k]->move(rowLabels[k]->x() + overlap, rowLabels[k]->y());
        }
        right = std::max(right, rowLabels.back()->geometry().right());
    }
    return right;
}

void AboutDialog::fitRows()
{
    // The labels of each column; the scrolling line has a row of its own.
    std::vector<QLabel*> left;
    std::vector<QLabel*> right;
    for (QLabel* label : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label != m_scrollingLine)
            (label->x() < kRightColumnLeft ? left : right).push_back(label);
    }
    const int shift = fitRowsOf(left) + kColumnGap - kRightColumnLeft;
    if (shift > 0) {
        for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w != m_scrollingLine && w->x() >= kRightColumnLeft)
                w->move(w->x() + shift, w->y());
        }
    }
    const int rightEdge = fitRowsOf(right);
    if (rightEdge + kLabelGap > width()) {
        setFixedSize(rightEdge + 2 * kLabelGap, height());
        m_scrollingLine->setGeometry(0, m_scrollingLine->y(), width(), m_scrollingLine->height());
    }
}

void AboutDialog::createControls()
{
    auto label = [this](const char* name, const QString& text, int left, int top,
                        const QColor& colour = QColor(), bool bold = false,
                        int pixels = kFontPixels) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setAccessibleName(text);
        l->setTextFormat(Qt::PlainText);
        QFont f = font();
        f.setBold(bold);
        f.setPixelSize(pixels);
        l->setFont(f);
        if (colour.isValid()) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, colour);
            l->setPalette(p);
        }
        l->move(left, top);
        l->adjustSize();
        return l;
    };

    label("nameCaption", tr("软体名称："), 16, 16);
    label("programName", QStringLiteral("Brindlebox"), 80, 12, kBlue, true, kTitlePixels);
    label("programKind", tr("文字美化工具"), 160, 16, kGrey);
    label("versionCaption", tr("软体版本："), 16, 40);
    label("versionNumber", QStringLiteral("1.1"), 80, 40, kRed, true);
    label("editionName", tr("(专业版)"), 112, 40, kTeal, true);
    label("natureCaption", tr("软体性质："), 16, 64);
    label("translatorCaption", tr("简体中文："), 16, 88);
    label("translatorName", kTranslator, 80, 88, kNavy);
    label("descriptionCaption", tr("软体简介："), 16, 112);

    auto* description = new QPlainTextEdit(this);
    description->setObjectName(QStringLiteral("description"));
    description->setAccessibleName(tr("软体简介"));
    description->setFrameShape(QFrame::NoFrame);
    description->setReadOnly(true);
    description->setLineWrapMode(QPlainTextEdit::NoWrap);
    description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    description->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The editor scrolls by whole lines and keeps the margin above the top one, so a box as
    // high as the margin and its lines never shows a line cut through. Lines may be a fraction
    // of a pixel high; they add up before rounding.
    description->document()->setDocumentMargin(kDescriptionMargin);
    const int linesHeight =
        int(std::ceil(kDescriptionLines * QFontMetricsF(description->font()).lineSpacing()));
    const int descriptionHeight =
        kDescriptionMargin + linesHeight + description->horizontalScrollBar()->sizeHint().height();
    description->setGeometry(24, 128, 209, descriptionHeight);
    {
        QPalette p = description->palette();
        p.setColor(QPalette::Text, kMaroon);
        p.setColor(QPalette::Base, kLight3D);
        description->setPalette(p);
    }
    description->setPlainText(::rainquill::description());

    label("authorCaption", tr("作者："), 248, 16);
    QLabel* author = label("authorLink", QString::fromUtf8(kAuthorName), 312, 16, kFuchsia, true);
    author->setToolTip(tr("若有发现程式臭虫或有良好的建议，请来信^_^"));
    makeLink(author, &AboutDialog::mailAuthor);
    label("countryCaption", tr("国籍："), 248, 40);
    label("countryName", tr("新加坡"), 312, 40, kRed);
    label("schoolCaption", tr("就读学校："), 248, 64);
    makeLink(label("schoolLink", kSchool, 312, 64, kTeal), &AboutDialog::openSchoolSite);
    label("thanksCaption", tr("特别感谢："), 248, 88);
    label("developmentCaption", tr("协助开发："), 272, 112);
    label("developmentHelper", kContributor, 336, 112, kBlue, true);
    label("testingCaption", tr("协助测试："), 272, 136, kBlack);
    label("tester1", kTesters[0], 336, 136, kPurple, true);
    label("tester2", kTesters[1], 400, 136, kPurple, true);
    label("tester3", kTesters[2], 336, 160, kPurple, true);
    label("tester4", kTesters[3], 400, 160, kPurple, true);

    label("forum1Caption", tr("发布论坛１："), 16, 184);
    makeHoverLink(label("forum1Name", QString::fromUtf8(kForum1Name), 96, 184, kBlue),
                  &AboutDialog::openForum1);
    label("forum1AddressCaption", tr("论坛位址："), 16, 200);
    makeHoverLink(label("forum1Address", addressText(kForum1Url), 80, 200, kGreen),
                  &AboutDialog::openForum1);
    label("forum2Caption", tr("发布论坛２："), 248, 184);
    makeHoverLink(label("forum2Name", QString::fromUtf8(kForum2Name), 328, 184, kBlue),
                  &AboutDialog::openForum2);
    label("forum2AddressCaption", tr("论坛位址："), 248, 200);
    makeHoverLink(label("forum2Address", addressText(kForum2Url), 320, 200, kGreen),
                  &AboutDialog::openForum2);

    auto banner = [this](const char* panelName, const char* imageName, const QString& resource,
                         const char* forum, int left, int top, int width, int height) {
        auto* panel = new BevelPanel(this);
        panel->setObjectName(QLatin1String(panelName));
        panel->setAccessibleName(QString::fromUtf8(forum) + tr("横幅框"));
        panel->setGeometry(left, top, width, height);
        auto* image = new QLabel(panel);
        image->setObjectName(QLatin1String(imageName));
        image->setAccessibleName(QString::fromUtf8(forum) + tr("横幅"));
        const QPixmap picture(resource);
        image->setPixmap(picture);
        image->setGeometry(3, 3, width - 6, height - 6);
        image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return image;
    };
    makeLink(banner("forum1BannerFrame", "forum1Banner", QStringLiteral(":/banners/forum1.jpg"),
                    kForum1Name, 48, 224, 132, 66),
             &AboutDialog::openForum1);
    makeLink(banner("forum2BannerFrame", "forum2Banner", QStringLiteral(":/banners/forum2.jpg"),
                    kForum2Name, 256, 224, 186, 66),
             &AboutDialog::openForum2);

    // Drawn from the left edge and cut at the right one; only its front part is ever visible.
    auto* scrollingLine = new StripLabel(quotation(), this);
    scrollingLine->setWholeLine(quotation() + quotationSource());
    m_scrollingLine = scrollingLine;
    m_scrollingLine->setObjectName(QStringLiteral("scrollingLine"));
    // Named once, not after each step of the scrolling.
    m_scrollingLine->setAccessibleName(quotation() + quotationSource());
    QPalette maroon = m_scrollingLine->palette();
    maroon.setColor(QPalette::WindowText, kMaroon);
    m_scrollingLine->setPalette(maroon);
    const int stripHeight = scrollingLine->stripHeight();
    m_scrollingLine->setGeometry(0, kClientHeight - stripHeight, kClientWidth, stripHeight);
}

void AboutDialog::makeLink(QWidget* control, ClickHandler handler)
{
    control->setCursor(Qt::PointingHandCursor);
    // Reached by Tab as well, and opened with Enter or Space.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(this);
    m_clickHandlers.insert(control, handler);
}

void AboutDialog::makeHoverLink(QLabel* label, ClickHandler handler)
{
    makeLink(label, handler);
    m_hoverLabels.append(label);
}

void AboutDialog::setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

void AboutDialog::openLink(const QUrl& url)
{
    // Whether a handler was found is the desktop's business; the window carries on either way.
    if (urlOpener())
        urlOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

void AboutDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centreAndStartScrolling();
}

void AboutDialog::closeEvent(QCloseEvent* event)
{
    stopScrolling();
    QDialog::closeEvent(event);
}

void AboutDialog::centreAndStartScrolling()
{
    centreOnScreen();
    m_scrollTimer->start();
}

void AboutDialog::stopScrolling()
{
    m_scrollTimer->stop();
}

void AboutDialog::centreOnScreen()
{
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void AboutDialog::scrollLine()
{
    m_scrollingLine->setText(scrollingLine().mid(m_scrollPosition));
    m_scrollPosition = m_scrollPosition < lastScrollPosition() ? m_scrollPosition + 1 : 0;
}

void AboutDialog::mailAuthor()
{
    openLink(mailLink());
}

void AboutDialog::openSchoolSite()
{
    openLink(QUrl(kSchoolUrl));
}

void AboutDialog::openForum1()
{
    openLink(QUrl(QString::fromUtf8(kForum1Url)));
}

void AboutDialog::openForum2()
{
    openLink(QUrl(QString::fromUtf8(kForum2Url)));
}

// The label's font style becomes exactly underlined or exactly plain: any other style is dropped.
static void setUnderlinedOnly(QLabel* label, bool underlined)
{
    QFont f = label->font();
    f.setBold(false);
    f.setItalic(false);
    f.setStrikeOut(false);
    f.setUnderline(underlined);
    label->setFont(f);
}

void AboutDialog::hoverLinkEntered(QLabel* sender)
{
    setUnderlinedOnly(sender, true);
}

void AboutDialog::hoverLinkLeft(QLabel* sender)
{
    setUnderlinedOnly(sender, false);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        if (m_hoverLabels.contains(watched))
            hoverLinkEntered(static_cast<QLabel*>(watched));
        break;
    case QEvent::Leave:
        if (m_hoverLabels.contains(watched))
            hoverLinkLeft(static_cast<QLabel*>(watched));
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto handler = m_clickHandlers.constFind(watched);
        const bool opens = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                           key->key() == Qt::Key_Space;
        if (handler != m_clickHandlers.cend() && opens && key->modifiers() == Qt::NoModifier) {
            (this->*handler.value())();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        const auto handler = m_clickHandlers.constFind(watched);
        // A click is a left press released over the same control.
        if (handler != m_clickHandlers.cend() && mouse->button() == Qt::LeftButton &&
            widget->rect().contains(mouse->position().toPoint())) {
            (this->*handler.value())();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace rainquill
