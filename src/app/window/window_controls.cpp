#include "app/window/window_controls.h"

#include "app/colours/button_pictures.h"
#include "app/window/input_encoding.h"
#include "app/window/text_file.h"
#include "app_info.h"
#include "picker/portal_pick.h"
#include "swatch/catalogue.h"
#include "window_font.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

namespace rainquill {

namespace {

constexpr int kClientWidth = 518;
constexpr int kClientHeight = 410;
// 193 for the style list, swatch and colour buttons, and a row below them for the presets button.
constexpr int kTopBandHeight = 220;
constexpr int kLeftColumnWidth = 112;
constexpr int kCommandBarHeight = 40;
constexpr int kAboutPanelSide = 38;
constexpr int kCommandGap = 7; // between the command bar's buttons
constexpr int kHeartSide = 32;
constexpr int kStatusBarHeight = 19;
constexpr int kTabRowHeight = 21;
constexpr int kTabFontPixels = 11;
// Under the colour buttons, as wide as the style list above them.
constexpr QRect kPresetsButtonGeometry(8, 192, 97, 21);
// The ramp's editor and its commands in the slot buttons' place, as wide as the style list.
constexpr QRect kRampPanelGeometry(8, 124, 97, 62);
constexpr int kRampEditorHeight = 30;
constexpr int kRampCommandSide = 22;
constexpr int kRampCommandGap = 3;
// Qt puts this much room between a button's picture and its caption.
constexpr int kIconCaptionGap = 4;

// Pane backgrounds, 0x00BBGGRR.
constexpr Colour kInputColour = 13434828;      // light green
constexpr Colour kBbCodeColour = 13421823;     // light red
constexpr Colour kBbCodeHashColour = 16764108; // light blue
constexpr Colour kHtmlColour = 13434879;       // light yellow

QFrame* raisedPanel(const char* name, const QString& accessibleName, QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setAccessibleName(accessibleName);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(1);
    return panel;
}

template <typename Layout> Layout* flatLayout(QWidget* owner)
{
    auto* layout = new Layout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

TextPane* pane(const char* name, const QString& accessibleName, Colour background, QWidget* parent)
{
    auto* p = new TextPane(parent);
    p->setObjectName(QLatin1String(name));
    p->setAccessibleName(accessibleName);
    QPalette palette = p->palette();
    palette.setColor(QPalette::Base, ToQColor(background));
    p->setPalette(palette);
    return p;
}

ColourButton* colourButton(const char* name, const QString& caption, const QString& purpose,
                           QRect geometry, QWidget* parent)
{
    auto* b = new ColourButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setPurpose(purpose);
    b->setGeometry(geometry);
    return b;
}

// A command button with its picture at the picture's own size. Its accessible name is its
// caption without the arrows that decorate it (and with "&&", a caption's way of showing "&",
// as the "&" it shows).
QPushButton* commandButton(const char* name, const QString& caption, const QPixmap& picture,
                           QRect geometry, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(
        QString(caption).remove(u'↓').replace(QStringLiteral("&&"), QStringLiteral("&")));
    b->setGeometry(geometry);
    b->setIcon(picture);
    b->setIconSize(picture.size());
    return b;
}

QWidget* page(const char* name, const QString& accessibleName, QWidget* content,
              QStackedWidget* pages)
{
    auto* p = new QWidget(pages);
    p->setObjectName(QLatin1String(name));
    p->setAccessibleName(accessibleName);
    auto* layout = flatLayout<QVBoxLayout>(p);
    if (content)
        layout->addWidget(content);
    pages->addWidget(p);
    return p;
}

// A row of tabs as high as the row itself; the style would make them taller than the row and
// cut them off at its bottom.
class TabRow : public QTabBar
{
public:
    using QTabBar::QTabBar;

    // A widget kept over the row's right end, clear of the tabs. It is the row's sibling, not its
    // child: screen readers know a tab row's tabs alone.
    void setCornerWidget(QWidget* widget)
    {
        m_corner = widget;
        placeCorner();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QTabBar::resizeEvent(event);
        placeCorner();
    }
    void moveEvent(QMoveEvent* event) override
    {
        QTabBar::moveEvent(event);
        placeCorner();
    }

    QSize tabSizeHint(int index) const override
    {
        return QSize(QTabBar::tabSizeHint(index).width(), kTabRowHeight);
    }
    QSize minimumTabSizeHint(int index) const override
    {
        return QSize(QTabBar::minimumTabSizeHint(index).width(), kTabRowHeight);
    }

private:
    void placeCorner()
    {
        if (m_corner) {
            m_corner->move(pos() + QPoint(width() - m_corner->width() - kCornerMargin, 0));
            m_corner->raise();
        }
    }

    static constexpr int kCornerMargin = 4;
    QWidget* m_corner = nullptr;
};

// The width a button needs for its picture and caption, without the style's minimum width for
// buttons with a caption.
int captionWidth(const QPushButton* button)
{
    const QStyle* style = button->style();
    int width = button->fontMetrics().horizontalAdvance(button->text());
    if (!button->icon().isNull())
        width += button->iconSize().width() + kIconCaptionGap;
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    return width + margin + 2 * frame;
}

// Widens each button of a row whose caption does not fit it and moves the ones after it along,
// keeping the gaps between them. Captions that fit (the Chinese ones do) change nothing; true
// when a button was widened.
bool fitCaptions(const QList<QPushButton*>& row)
{
    bool widened = false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        QPushButton* button = row[i];
        const int needed = captionWidth(button);
        const int grow = needed - button->width();
        if (grow <= 0)
            continue;
        button->resize(needed, button->height());
        widened = true;
        for (qsizetype k = i + 1; k < row.size(); ++k)
            row[k]->move(row[k]->x() + grow, row[k]->y());
    }
    return widened;
}

// Space opens the button's menu from the keyboard. Qt's own tool buttons do so in some versions
// and not in others (not the presets button with Qt 6.8), so the button's keys are taken first:
// Space, plain, before any shortcut or the button's own handling.
class SpaceOpensMenu : public QObject
{
public:
    explicit SpaceOpensMenu(QToolButton* button) : QObject(button)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress &&
            type != QEvent::KeyRelease)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier)
            return false;
        event->accept(); // as a key press of the button's, not a shortcut
        // Shown once the key press is done: a menu shown inside it closes at once with Qt 6.8.
        if (type == QEvent::KeyPress && !key->isAutoRepeat())
            QMetaObject::invokeMethod(static_cast<QToolButton*>(watched), &QToolButton::showMenu,
                                      Qt::QueuedConnection);
        return type != QEvent::ShortcutOverride;
    }
};

} // namespace

WindowControls::WindowControls(QWidget* window) : m_window(window)
{
    window->setObjectName(QStringLiteral("mainWindow"));
    window->setWindowTitle(tr("Brindlebox-专业版V1.1  简体版") + QStringLiteral("  ") +
                           QString::fromUtf8(kAuthorName) + u' ' +
                           QString::fromUtf8(kCreditDomain));
    window->setFont(WindowFont(kWindowFontPixels));
    window->resize(kClientWidth, kClientHeight);

    // The upper band: style, swatch and colour buttons on the left; input and commands beside.
    topBand = raisedPanel("topBand", tr("样式与原文"), window);
    topBand->setFixedHeight(kTopBandHeight);

    styleColumn = raisedPanel("styleColumn", tr("样式与颜色"), topBand);
    styleColumn->setFixedWidth(kLeftColumnWidth);

    styleList = new QComboBox(styleColumn);
    styleList->setObjectName(QStringLiteral("styleList"));
    styleList->setAccessibleName(tr("渐变样式"));
    styleList->setGeometry(8, 8, 97, 20);
    for (const StyleEntry& style : StyleCatalogue())
        styleList->addItem(QCoreApplication::translate("StyleCatalogue", style.caption));
    styleList->addItem(QCoreApplication::translate("StyleCatalogue", RampStyleCaption()));
    styleList->setCurrentIndex(-1);
    // On Linux a screen reader speaks a combo box by its current item and takes its name from a
    // label that has it as its buddy. The column has no room for the label on screen.
    styleListLabel = new QLabel(tr("渐变样式"), styleColumn);
    styleListLabel->setObjectName(QStringLiteral("styleListLabel"));
    styleListLabel->setBuddy(styleList);
    styleListLabel->hide();

    swatchView = new QLabel(styleColumn);
    swatchView->setObjectName(QStringLiteral("swatchView"));
    swatchView->setAccessibleName(tr("渐变预览"));
    swatchView->setGeometry(12, 32, kSwatchSide, kSwatchSide);
    swatchView->setContextMenuPolicy(Qt::CustomContextMenu); // the presets menu

    // Under the colours it keeps and gives; Tab reaches it after them, and Space opens its menu
    // (as the menu key or Shift+F10 in the style list does).
    presetsButton = new QToolButton(styleColumn);
    presetsButton->setObjectName(QStringLiteral("presetsButton"));
    presetsButton->setText(tr("预设"));
    presetsButton->setAccessibleName(tr("预设"));
    presetsButton->setToolTip(tr("预设、反转颜色与混色（在渐变预览上按右键亦可）"));
    presetsButton->setGeometry(kPresetsButtonGeometry);
    presetsButton->setFocusPolicy(Qt::StrongFocus);
    presetsButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    presetsButton->setPopupMode(QToolButton::InstantPopup);
    new SpaceOpensMenu(presetsButton);

    // Slots 1 to 3 on the upper row, 4 to 6 below.
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = "slotButton" + QByteArray::number(i + 1);
        slotButtons[std::size_t(i)] =
            colourButton(name.constData(), QString(), tr("颜色 %1").arg(i + 1),
                         QRect(11 + 32 * (i % 3), 128 + 32 * (i / 3), 26, 26), styleColumn);
    }
    for (int slot : {2, 4, 5, 6})
        slotButton(slot)->setEnabled(false);

    // The ramp's editor over its four commands, as wide as the style list.
    rampPanel = new QWidget(styleColumn);
    rampPanel->setObjectName(QStringLiteral("rampPanel"));
    rampPanel->setAccessibleName(QCoreApplication::translate("StyleCatalogue", RampStyleCaption()));
    rampPanel->setGeometry(kRampPanelGeometry);
    rampEditor = new RampEditor(rampPanel);
    rampEditor->setGeometry(0, 0, kRampPanelGeometry.width(), kRampEditorHeight);
    // A screen reader reads a button's tooltip as its description unless it has one of its own:
    // each says what it does, not its name again.
    const auto rampCommand = [this](const char* name, const QString& caption,
                                    const QString& description, RampCommand command, int at) {
        auto* b = new QToolButton(rampPanel);
        b->setObjectName(QLatin1String(name));
        b->setAccessibleName(caption);
        b->setAccessibleDescription(description);
        b->setToolTip(caption);
        b->setIcon(RampCommandIcon(command));
        b->setIconSize(QSize(16, 16));
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setGeometry(at * (kRampCommandSide + kRampCommandGap), kRampEditorHeight + 3,
                       kRampCommandSide, kRampCommandSide);
        return b;
    };
    rampSpreadButton = rampCommand("rampSpreadButton", tr("均匀分布"), tr("把色标均匀分布在渐变上"),
                                   RampCommand::Spread, 0);
    rampReverseButton = rampCommand("rampReverseButton", tr("反转颜色"), tr("把渐变首尾倒过来"),
                                    RampCommand::Reverse, 1);
    rampRandomButton = rampCommand("rampRandomButton", tr("随机颜色"),
                                   tr("给每个色标换上随机的颜色"), RampCommand::Random, 2);
    rampDownButton =
        rampCommand("rampDownButton", tr("沿行向下"),
                    tr("渐变从第一行到最后一行，而不是沿着每一行"), RampCommand::Down, 3);
    rampDownButton->setCheckable(true);
    rampPanel->hide();

    inputSide = raisedPanel("inputSide", tr("原文与命令"), topBand);
    inputPane = pane("inputPane", tr("原文"), kInputColour, inputSide);
    inputPane->setTakesDroppedFiles(true);
    inputPane->setFallbackEncoding(LegacyTextEncoding());

    commandBar = raisedPanel("commandBar", tr("命令"), inputSide);
    commandBar->setFixedHeight(kCommandBarHeight);
    backgroundButton = colourButton("backgroundButton", tr("预览背景色"), tr("预览背景色"),
                                    QRect(8, 8, 89, 25), commandBar);
    backgroundButton->setColour(kWhite);
    convertButton = commandButton("convertButton", tr("↓转换＆预览↓"), ConvertPicture(),
                                  QRect(104, 8, 121, 25), commandBar);
    convertButton->setToolTip(tr("转换＆预览（在原文中按 Ctrl+Enter 亦可）"));
    copyButton =
        commandButton("copyButton", tr("复制"), CopyPicture(), QRect(232, 8, 59, 25), commandBar);
    clearButton =
        commandButton("clearButton", tr("清除"), ClearPicture(), QRect(298, 8, 57, 25), commandBar);
    if (fitCaptions({backgroundButton, convertButton, copyButton, clearButton})) {
        // The about button keeps its place at the bar's right end, clear of the buttons.
        commandBar->setMinimumWidth(clearButton->geometry().right() + 1 + kCommandGap +
                                    kAboutPanelSide + 2 * commandBar->frameWidth());
    }

    aboutPanel = new QWidget(commandBar);
    aboutPanel->setObjectName(QStringLiteral("aboutPanel"));
    aboutPanel->setAccessibleName(tr("关于"));
    aboutPanel->setFixedSize(kAboutPanelSide, kAboutPanelSide);
    aboutButton = new QToolButton(aboutPanel);
    aboutButton->setObjectName(QStringLiteral("aboutButton"));
    aboutButton->setAccessibleName(tr("关于这套软体"));
    aboutButton->setGeometry(0, 0, kAboutPanelSide, kAboutPanelSide);
    aboutButton->setFocusPolicy(Qt::StrongFocus);
    aboutButton->setIcon(HeartPicture());
    aboutButton->setIconSize(QSize(kHeartSide, kHeartSide));

    // The output area: four pages over a row of tabs.
    outputArea = raisedPanel("outputArea", tr("输出"), window);
    outputPages = new QStackedWidget(outputArea);
    outputPages->setObjectName(QStringLiteral("outputPages"));
    outputPages->setAccessibleName(tr("输出页"));
    // The preview page holds the browser, which starts after the window is on screen; until then
    // the page stands empty.
    previewHolder = new QWidget(outputPages);
    previewHolder->setObjectName(QStringLiteral("previewHolder"));
    previewHolder->setAccessibleName(tr("预览页"));
    previewHolder->setAutoFillBackground(true);
    previewHolder->setBackgroundRole(QPalette::Base);
    flatLayout<QVBoxLayout>(previewHolder);
    previewView = nullptr;
    bbcodePane = pane("bbcodePane", tr("BB Code 输出"), kBbCodeColour, outputPages);
    bbcodeHashPane = pane("bbcodeHashPane", tr("BB Code(#) 输出"), kBbCodeHashColour, outputPages);
    htmlPane = pane("htmlPane", tr("HTML Tag 输出"), kHtmlColour, outputPages);
    outputPages->addWidget(previewHolder);
    page("bbcodePage", tr("BB Code 页"), bbcodePane, outputPages);
    page("bbcodeHashPage", tr("BB Code(#) 页"), bbcodeHashPane, outputPages);
    page("htmlPage", tr("HTML Tag 页"), htmlPane, outputPages);
    // The fifth page is filled once the window is on screen.
    moreFormatsPage = page("moreFormatsPage", tr("更多格式页"), nullptr, outputPages);
    outputPages->setCurrentIndex(PreviewPage);

    outputTabs = new TabRow(outputArea);
    outputTabs->setObjectName(QStringLiteral("outputTabs"));
    // Screen readers hear a tab row by its selected tab; the row takes no name of its own.
    outputTabs->setShape(QTabBar::RoundedSouth);
    outputTabs->setExpanding(false);
    outputTabs->setDrawBase(false);
    QFont tabFont = WindowFont(kTabFontPixels);
    tabFont.setFamilies(QStringList{QStringLiteral("MS Sans Serif")} + tabFont.families());
    outputTabs->setFont(tabFont);
    for (const QString& tab : {tr("预览视窗"), tr("BB Code"), tr("BB Code(#)"), tr("HTML Tag")})
        outputTabs->addTab(tab);
    outputTabs->addTab(tr("更多格式"));
    outputTabs->setFixedHeight(kTabRowHeight);
    outputTabs->setCurrentIndex(PreviewPage);
    // In the tab row's free right end; the row keeps its place and size.
    autoConvertBox = new QCheckBox(tr("输入时自动转换"), outputArea);
    autoConvertBox->setObjectName(QStringLiteral("autoConvertBox"));
    autoConvertBox->setAccessibleName(tr("输入时自动转换"));
    autoConvertBox->setFont(tabFont);
    autoConvertBox->setFixedHeight(kTabRowHeight);
    autoConvertBox->adjustSize();
    static_cast<TabRow*>(outputTabs)->setCornerWidget(autoConvertBox);

    using Bevel = StatusBar::Bevel;
    const QString zero = QStringLiteral("0");
    const QString colon = tr("：");
    statusBar = new StatusBar(
        {
            {tr("原文字数："), Qt::AlignRight, Bevel::None, 66},
            {zero, Qt::AlignLeft, Bevel::Lowered, 36, tr("原文字数")},
            // One caption for the two BB Code counts that follow it.
            {tr("BBCode / (#) 字数："), Qt::AlignRight, Bevel::None, 88},
            {zero, Qt::AlignLeft, Bevel::Lowered, 36, tr("BBCode 字数")},
            {zero, Qt::AlignLeft, Bevel::Lowered, 36, tr("BBCode(#) 字数")},
            {tr("HTML Tag 字数："), Qt::AlignRight, Bevel::None, 108},
            {zero, Qt::AlignLeft, Bevel::Lowered, 46, tr("HTML Tag 字数")},
            {tr("作者：") + QString::fromUtf8(kAuthorName), Qt::AlignRight, Bevel::None, 128},
            {QString::fromUtf8(kForum1Name) + colon + QString::fromUtf8(kForum1Url), Qt::AlignLeft,
             Bevel::Lowered, 220},
            {QString::fromUtf8(kForum2Name) + colon + QString::fromUtf8(kForum2Url), Qt::AlignLeft,
             Bevel::Lowered, 210},
        },
        window);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setAccessibleName(tr("状态列"));
    statusBar->setFixedHeight(kStatusBarHeight);
    inputEncodingButton = new InputEncodingButton(inputPane);
    statusBar->setCornerWidget(inputEncodingButton);
    new SpaceOpensMenu(inputEncodingButton);

    // Aligned controls: the band keeps its height and the style column its width; the input takes
    // what is left above the command bar, whose about button stays at its right edge; the output
    // area takes the rest above the status bar.
    auto* windowLayout = flatLayout<QVBoxLayout>(window);
    windowLayout->addWidget(topBand);
    windowLayout->addWidget(outputArea, 1);
    windowLayout->addWidget(statusBar);
    auto* band = flatLayout<QHBoxLayout>(topBand);
    band->addWidget(styleColumn);
    band->addWidget(inputSide, 1);
    auto* inputLayout = flatLayout<QVBoxLayout>(inputSide);
    inputLayout->addWidget(inputPane, 1);
    inputLayout->addWidget(commandBar);
    auto* commandLayout = flatLayout<QHBoxLayout>(commandBar);
    commandLayout->addStretch(1);
    commandLayout->addWidget(aboutPanel);
    auto* output = flatLayout<QVBoxLayout>(outputArea);
    output->addWidget(outputPages, 1);
    output->addWidget(outputTabs);

    // The window starts with the focus in the style list, whatever the style.
    styleList->setFocus();
}

QColorDialog* WindowControls::colourDialog() const
{
    if (!m_colourDialog) {
        m_colourDialog = new QColorDialog(m_window);
        m_colourDialog->setObjectName(QStringLiteral("colourDialog"));
        m_colourDialog->setAccessibleName(tr("选择颜色"));
        m_colourDialog->setOption(QColorDialog::DontUseNativeDialog);
        PickThroughPortalInChooser(m_colourDialog);
    }
    return m_colourDialog;
}

MoreFormatsPanel* WindowControls::addMoreFormatsPanel()
{
    if (!moreFormatsPanel) {
        moreFormatsPanel = new MoreFormatsPanel(moreFormatsPage);
        moreFormatsPanel->setObjectName(QStringLiteral("moreFormatsPanel"));
        moreFormatsPanel->setAccessibleName(tr("更多格式"));
        moreFormatsPage->layout()->addWidget(moreFormatsPanel);
    }
    return moreFormatsPanel;
}

TextPane* WindowControls::markupPane(int page) const
{
    switch (page) {
    case BbCodePage:
        return bbcodePane;
    case BbCodeHashPage:
        return bbcodeHashPane;
    case HtmlPage:
        return htmlPane;
    case MoreFormatsPage:
        return moreFormatsPanel ? moreFormatsPanel->pane : nullptr;
    default:
        return nullptr;
    }
}

} // namespace rainquill
