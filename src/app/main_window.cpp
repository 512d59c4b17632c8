#include "app/main_window.h"

#include "about/about_dialog.h"
#include "app/button_pictures.h"
#include "app/exception_box.h"
#include "app/rainquill_error.h"
#include "app_info.h"
#include "markup/colour_text.h"
#include "markup/sampling.h"
#include "picker/eyedropper.h"
#include "picker/portal_pick.h"
#include "swatch/catalogue.h"
#include "swatch/glyph.h"
#include "window_font.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QThread>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace rainquill {

namespace {

const char* const kCaption = "Brindlebox-专业版V1.1  简体版";

constexpr int kClientWidth = 518;
constexpr int kClientHeight = 410;
constexpr int kTopBandHeight = 193;
constexpr int kLeftColumnWidth = 112;
constexpr int kCommandBarHeight = 40;
constexpr int kAboutPanelSide = 38;
constexpr int kHeartSide = 32;
constexpr int kStatusBarHeight = 19;
constexpr int kTabRowHeight = 21;
constexpr int kFontPixels = kWindowFontPixels;
constexpr int kTabFontPixels = 11;

// Pane backgrounds, 0x00BBGGRR.
constexpr Colour kInputColour = 13434828;      // light green
constexpr Colour kBbCodeColour = 13421823;     // light red
constexpr Colour kBbCodeHashColour = 16764108; // light blue
constexpr Colour kHtmlColour = 13434879;       // light yellow

// Status bar panels that show counts.
constexpr int kInputCountPanel = 1;
constexpr int kBbCodeCountPanel = 3;
constexpr int kBbCodeHashCountPanel = 4;
constexpr int kHtmlCountPanel = 6;

constexpr int kPreviewPage = 0;
// Where a colour button's colour is read back from its glyph.
constexpr int kSlotReadPoint = 5;
constexpr int kChooserReadPoint = 1;

const char* const kBlankPage = "about:blank";

// Inputs from this length (UTF-16 units) on are converted on another thread, so the window stays
// responsive; shorter ones take a few milliseconds and are done at once.
constexpr qsizetype kConvertInBackgroundFrom = 16 * 1024;
// A conversion that takes longer than this shows a busy note in the status bar and holds the
// controls that would start another; a quicker one finishes before anything flickers.
constexpr int kBusyNoteDelayMs = 200;
const char* const kBusyNote = "正在转换…";
// Preview pages past this size are more than the browser lays out in reasonable time and memory:
// a 160 MB page (10 MB of text) took half a minute of the page process and 3 GB.
constexpr std::size_t kPreviewPageLimit = std::size_t(64) << 20;
const char* const kPreviewTooLarge = "预览无法显示：文字太多，预览页面过大。\n"
                                     "转换结果不受影响，可在 BB Code、BB Code(#) 和 HTML Tag "
                                     "分页中查看和复制。";

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

QFrame* raisedPanel(const char* name, const char* accessibleName, QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setAccessibleName(u8(accessibleName));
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

TextPane* pane(const char* name, const char* accessibleName, Colour background, QWidget* parent)
{
    auto* p = new TextPane(parent);
    p->setObjectName(QLatin1String(name));
    p->setAccessibleName(u8(accessibleName));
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
// caption without the arrows that decorate it.
QPushButton* commandButton(const char* name, const char* caption, const QPixmap& picture,
                           QRect geometry, QWidget* parent)
{
    auto* b = new QPushButton(u8(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(u8(caption).remove(u'↓'));
    b->setGeometry(geometry);
    b->setIcon(picture);
    b->setIconSize(picture.size());
    return b;
}

QWidget* page(const char* name, const char* accessibleName, QWidget* content, QStackedWidget* pages)
{
    auto* p = new QWidget(pages);
    p->setObjectName(QLatin1String(name));
    p->setAccessibleName(u8(accessibleName));
    flatLayout<QVBoxLayout>(p)->addWidget(content);
    pages->addWidget(p);
    return p;
}

// A row of tabs as high as the row itself; the style would make them taller than the row and
// cut them off at its bottom.
class TabRow : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        return QSize(QTabBar::tabSizeHint(index).width(), kTabRowHeight);
    }
    QSize minimumTabSizeHint(int index) const override
    {
        return QSize(QTabBar::minimumTabSizeHint(index).width(), kTabRowHeight);
    }
};

} // namespace

// What a conversion on another thread hands back.
struct MainWindow::ConversionOutcome
{
    ConversionOutputs outputs;
    std::exception_ptr error;
};

MainWindow::MainWindow(QWidget* parent) : QWidget(parent)
{
    m_busyDelay.setSingleShot(true);
    m_busyDelay.setInterval(kBusyNoteDelayMs);
    connect(&m_busyDelay, &QTimer::timeout, this, [this] { showBusy(); });
    createControls();
    wireEvents();
    const StoredSettings stored = LoadSettings();
    startOwnCustomColours();
    applyStoredSettings(stored);
    openBlankPreview();
}

void MainWindow::startOwnCustomColours()
{
    // The chooser's custom colours belong to this run only. Qt keeps them in a settings file
    // shared by every Qt program and writes them back when a chooser goes; so each run starts
    // from blank ones, and the ones found are put back before colourDialog is destroyed.
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        m_foundCustomColours.push_back(QColorDialog::customColor(i));
        QColorDialog::setCustomColor(i, Qt::white);
    }
}

MainWindow::~MainWindow()
{
    if (m_conversionThread) {
        m_conversionThread->disconnect(this);
        m_conversionThread->wait();
        delete m_conversionThread;
    }
    if (m_busyShown)
        QGuiApplication::restoreOverrideCursor();
    for (int i = 0; i < int(m_foundCustomColours.size()); ++i)
        QColorDialog::setCustomColor(i, m_foundCustomColours[i]);
}

void MainWindow::createControls()
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(u8(kCaption) + QStringLiteral("  ") + u8(kAuthorName) + u8(" ") +
                   u8(kCreditDomain));
    setFont(WindowFont(kFontPixels));
    resize(kClientWidth, kClientHeight);

    colourDialog = new QColorDialog(this);
    colourDialog->setObjectName(QStringLiteral("colourDialog"));
    colourDialog->setAccessibleName(u8("选择颜色"));
    colourDialog->setOption(QColorDialog::DontUseNativeDialog);
    PickThroughPortalInChooser(colourDialog);

    // The upper band: style, swatch and colour buttons on the left; input and commands beside.
    topBand = raisedPanel("topBand", "样式与原文", this);
    topBand->setFixedHeight(kTopBandHeight);

    styleColumn = raisedPanel("styleColumn", "样式与颜色", topBand);
    styleColumn->setFixedWidth(kLeftColumnWidth);

    styleList = new QComboBox(styleColumn);
    styleList->setObjectName(QStringLiteral("styleList"));
    styleList->setAccessibleName(u8("渐变样式"));
    styleList->setGeometry(8, 8, 97, 20);
    for (const StyleEntry& style : StyleCatalogue())
        styleList->addItem(u8(style.caption));
    styleList->setCurrentIndex(-1);

    swatchView = new QLabel(styleColumn);
    swatchView->setObjectName(QStringLiteral("swatchView"));
    swatchView->setAccessibleName(u8("渐变预览"));
    swatchView->setGeometry(12, 32, kSwatchSide, kSwatchSide);

    // Slots 1 to 3 on the upper row, 4 to 6 below.
    static const char* const kSlotNames[6] = {"slotButton1", "slotButton2", "slotButton3",
                                              "slotButton4", "slotButton5", "slotButton6"};
    for (int i = 0; i < 6; ++i) {
        m_slotButtons[std::size_t(i)] =
            colourButton(kSlotNames[i], QString(), u8("颜色 %1").arg(i + 1),
                         QRect(11 + 32 * (i % 3), 128 + 32 * (i / 3), 26, 26), styleColumn);
    }
    for (int slot : {2, 4, 5, 6})
        slotButton(slot)->setEnabled(false);

    inputSide = raisedPanel("inputSide", "原文与命令", topBand);
    inputPane = pane("inputPane", "原文", kInputColour, inputSide);

    commandBar = raisedPanel("commandBar", "命令", inputSide);
    commandBar->setFixedHeight(kCommandBarHeight);
    backgroundButton = colourButton("backgroundButton", u8("预览背景色"), u8("预览背景色"),
                                    QRect(8, 8, 89, 25), commandBar);
    setButtonColour(backgroundButton, kWhite);
    convertButton = commandButton("convertButton", "↓转换＆预览↓", ConvertPicture(),
                                  QRect(104, 8, 121, 25), commandBar);
    convertButton->setToolTip(u8("转换＆预览（在原文中按 Ctrl+Enter 亦可）"));
    copyButton =
        commandButton("copyButton", "复制", CopyPicture(), QRect(232, 8, 59, 25), commandBar);
    copyButton->setEnabled(false);
    clearButton =
        commandButton("clearButton", "清除", ClearPicture(), QRect(298, 8, 57, 25), commandBar);

    aboutPanel = new QWidget(commandBar);
    aboutPanel->setObjectName(QStringLiteral("aboutPanel"));
    aboutPanel->setAccessibleName(u8("关于"));
    aboutPanel->setFixedSize(kAboutPanelSide, kAboutPanelSide);
    aboutButton = new QToolButton(aboutPanel);
    aboutButton->setObjectName(QStringLiteral("aboutButton"));
    aboutButton->setAccessibleName(u8("关于这套软体"));
    aboutButton->setGeometry(0, 0, kAboutPanelSide, kAboutPanelSide);
    aboutButton->setFocusPolicy(Qt::NoFocus);
    aboutButton->setIcon(HeartPicture());
    aboutButton->setIconSize(QSize(kHeartSide, kHeartSide));

    // The output area: four pages over a row of tabs.
    outputArea = raisedPanel("outputArea", "输出", this);
    outputPages = new QStackedWidget(outputArea);
    outputPages->setObjectName(QStringLiteral("outputPages"));
    outputPages->setAccessibleName(u8("输出页"));
    previewView = new PreviewView(outputPages);
    previewView->setObjectName(QStringLiteral("previewView"));
    previewView->setAccessibleName(u8("预览"));
    bbcodePane = pane("bbcodePane", "BB Code 输出", kBbCodeColour, outputPages);
    bbcodeHashPane = pane("bbcodeHashPane", "BB Code(#) 输出", kBbCodeHashColour, outputPages);
    htmlPane = pane("htmlPane", "HTML Tag 输出", kHtmlColour, outputPages);
    page("previewPage", "预览页", previewView, outputPages);
    page("bbcodePage", "BB Code 页", bbcodePane, outputPages);
    QWidget* bbCodeHashPage = page("bbcodeHashPage", "BB Code(#) 页", bbcodeHashPane, outputPages);
    page("htmlPage", "HTML Tag 页", htmlPane, outputPages);
    // The preview body of the last conversion; never shown.
    previewBodyText = new TextPane(bbCodeHashPage);
    previewBodyText->setObjectName(QStringLiteral("previewBodyText"));
    previewBodyText->setAccessibleName(u8("预览内文"));
    previewBodyText->hide();
    outputPages->setCurrentIndex(kPreviewPage);

    outputTabs = new TabRow(outputArea);
    outputTabs->setObjectName(QStringLiteral("outputTabs"));
    // Screen readers hear a tab row by its selected tab; the row takes no name of its own.
    outputTabs->setShape(QTabBar::RoundedSouth);
    outputTabs->setExpanding(false);
    outputTabs->setDrawBase(false);
    QFont tabFont = WindowFont(kTabFontPixels);
    tabFont.setFamilies(QStringList{QStringLiteral("MS Sans Serif")} + tabFont.families());
    outputTabs->setFont(tabFont);
    for (const char* tab : {"预览视窗", "BB Code", "BB Code(#)", "HTML Tag"})
        outputTabs->addTab(u8(tab));
    outputTabs->setFixedHeight(kTabRowHeight);
    outputTabs->setCurrentIndex(kPreviewPage);

    using Bevel = StatusBar::Bevel;
    const QString zero = QStringLiteral("0");
    statusBar = new StatusBar(
        {
            {u8("原文字数："), Qt::AlignRight, Bevel::None, 66},
            {zero, Qt::AlignLeft, Bevel::Lowered, 36, u8("原文字数")},
            {u8("BBCode 字数："), Qt::AlignRight, Bevel::None, 88},
            {zero, Qt::AlignLeft, Bevel::Lowered, 36, u8("BBCode 字数")},
            {zero, Qt::AlignLeft, Bevel::Lowered, 36, u8("BBCode(#) 字数")},
            {u8("HTML Tag 字数："), Qt::AlignRight, Bevel::None, 108},
            {zero, Qt::AlignLeft, Bevel::Lowered, 46, u8("HTML Tag 字数")},
            {u8("作者：") + u8(kAuthorName), Qt::AlignRight, Bevel::None, 128},
            {u8(kForum1Name) + u8("：") + u8(kForum1Url), Qt::AlignLeft, Bevel::Lowered, 220},
            {u8(kForum2Name) + u8("：") + u8(kForum2Url), Qt::AlignLeft, Bevel::Lowered, 210},
        },
        this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setAccessibleName(u8("状态列"));
    statusBar->setFixedHeight(kStatusBarHeight);

    // Aligned controls: the band keeps its height and the style column its width; the input takes
    // what is left above the command bar, whose about button stays at its right edge; the output
    // area takes the rest above the status bar.
    auto* window = flatLayout<QVBoxLayout>(this);
    window->addWidget(topBand);
    window->addWidget(outputArea, 1);
    window->addWidget(statusBar);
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

std::vector<QWidget*> MainWindow::focusChain() const
{
    // Top left to bottom right: the style column, the input and its command bar, the page
    // shown, the tabs under it.
    return {styleList,     slotButton(1), slotButton(2), slotButton(3),    slotButton(4),
            slotButton(5), slotButton(6), inputPane,     backgroundButton, convertButton,
            copyButton,    clearButton,   previewView,   bbcodePane,       bbcodeHashPane,
            htmlPane,      outputTabs};
}

bool MainWindow::focusNextPrevChild(bool next)
{
    // Walks focusChain() rather than Qt's chain: the browser makes the widget that takes its
    // focus only once it shows a page, and again whenever it changes renderer, and each one
    // joins Qt's chain at its end.
    const std::vector<QWidget*> chain = focusChain();
    const QWidget* focused = QApplication::focusWidget();
    const auto holdsFocus = [focused](const QWidget* w) {
        return focused && (w == focused || w->isAncestorOf(focused));
    };
    const auto here = std::find_if(chain.begin(), chain.end(), holdsFocus);
    if (here == chain.end())
        return QWidget::focusNextPrevChild(next);
    const int count = int(chain.size());
    const int at = int(here - chain.begin());
    for (int step = 1; step < count; ++step) {
        QWidget* candidate = chain[std::size_t((at + (next ? step : count - step)) % count)];
        QWidget* taker = candidate->focusProxy() ? candidate->focusProxy() : candidate;
        if (candidate->isVisible() && candidate->isEnabled() &&
            (taker->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void MainWindow::wireEvents()
{
    connect(styleList, &QComboBox::activated, this, [this] { styleChanged(); });
    for (int slot = 1; slot <= 7; ++slot) {
        ColourButton* b = slot <= 6 ? slotButton(slot) : backgroundButton;
        connect(b, &QPushButton::clicked, this, [this, b] { chooseColour(b); });
        connect(b, &ColourButton::mousePressed, this,
                [this](ColourButton* sender, Qt::MouseButton mouseButton, Qt::KeyboardModifiers,
                       int, int) { colourButtonPressed(sender, mouseButton); });
    }
    connect(convertButton, &QPushButton::clicked, this, [this] { convertAndPreview(); });
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, inputPane, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { convertAndPreview(); });
    }
    connect(copyButton, &QPushButton::clicked, this, [this] { copyShownPane(); });
    connect(clearButton, &QPushButton::clicked, this, [this] { clearInput(); });
    connect(aboutButton, &QToolButton::clicked, this, [this] { showAbout(); });
    connect(outputTabs, &QTabBar::currentChanged, this, [this](int tab) { showOutputPage(tab); });
    connect(inputPane, &QPlainTextEdit::textChanged, this,
            [this] { showCount(inputPane, kInputCountPanel); });
    connect(bbcodePane, &QPlainTextEdit::textChanged, this,
            [this] { showCount(bbcodePane, kBbCodeCountPanel); });
    connect(bbcodeHashPane, &QPlainTextEdit::textChanged, this,
            [this] { showCount(bbcodeHashPane, kBbCodeHashCountPanel); });
    connect(htmlPane, &QPlainTextEdit::textChanged, this,
            [this] { showCount(htmlPane, kHtmlCountPanel); });
}

void MainWindow::applyStoredSettings(const StoredSettings& stored)
{
    const bool known = stored.selectStyle >= 0 && stored.selectStyle < kStyleCount;
    styleList->setCurrentIndex(known ? stored.selectStyle : kNoStyle);

    m_swatch = Raster(swatchView->width(), swatchView->height());
    m_swatch.rectangle(0, 0, m_swatch.width(), m_swatch.height(), kBlack, kBlack);
    showSwatch();

    for (int slot = 1; slot <= 6; ++slot)
        setButtonColour(slotButton(slot),
                        static_cast<Colour>(stored.colours[std::size_t(slot - 1)]));

    styleChanged();
}

ColourButton* MainWindow::slotButton(int slot) const
{
    return m_slotButtons.at(std::size_t(slot - 1));
}

void MainWindow::openBlankPreview()
{
    previewView->navigate(QLatin1String(kBlankPage));
}

namespace {

const char* const kNotSavedText = "设置无法保存。";
const char* const kCloseAnywayQuestion = "是否不保存设置，直接关闭窗口？";
const char* const kCloseWithoutSavingText = "不保存并关闭";
const char* const kStayText = "取消";

// Asks whether to close although the settings could not be saved; staying is the default.
bool closeWithoutSaving(QWidget* window, const QString& message)
{
    QMessageBox box(QMessageBox::Warning, u8(kApplicationTitle),
                    u8(kNotSavedText) + u'\n' + ExceptionBoxText(message), QMessageBox::NoButton,
                    window);
    box.setInformativeText(u8(kCloseAnywayQuestion));
    QPushButton* close = box.addButton(u8(kCloseWithoutSavingText), QMessageBox::DestructiveRole);
    close->setObjectName(QStringLiteral("closeWithoutSavingButton"));
    QPushButton* stay = box.addButton(u8(kStayText), QMessageBox::RejectRole);
    stay->setObjectName(QStringLiteral("stayButton"));
    box.setDefaultButton(stay);
    box.setEscapeButton(stay);
    box.exec();
    return box.clickedButton() == close;
}

} // namespace

void MainWindow::closeEvent(QCloseEvent* event)
{
    try {
        saveSettings();
    } catch (const RainquillError& error) {
        // Settings that cannot be written must not keep the user from closing the program; the
        // stored ones are left as they were.
        if (!closeWithoutSaving(this, error.message())) {
            event->ignore();
            return;
        }
    } catch (...) {
        // The close is abandoned; the event loop shows why.
        event->ignore();
        throw;
    }
    event->accept();
    // Closed while a pick has the window hidden: the pick ends with the window, and so does the
    // program, which Qt ends by itself only when a shown window closes.
    if (AbandonPick())
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MainWindow::saveSettings()
{
    StoredSettings stored;
    for (int slot = 1; slot <= 6; ++slot)
        stored.colours[std::size_t(slot - 1)] = static_cast<std::int32_t>(
            slotButton(slot)->glyph().pixel(kSlotReadPoint, kSlotReadPoint));
    stored.selectStyle = styleList->currentIndex();
    SaveSettings(stored);
}

void MainWindow::styleChanged()
{
    for (int slot = 1; slot <= 6; ++slot)
        slotButton(slot)->setEnabled(false);
    const int style = styleList->currentIndex();
    if (style >= 0 && style < kStyleCount) {
        const StyleEntry& entry = StyleCatalogue()[std::size_t(style)];
        for (int slot = 1; slot <= 6; ++slot)
            slotButton(slot)->setEnabled(entry.usesSlot(slot));
        paintSelectedStyle();
    }
    convertAndPreview();
}

void MainWindow::chooseColour(ColourButton* button)
{
    if (!button)
        return;
    colourDialog->setCurrentColor(
        ToQColor(button->glyph().pixel(kChooserReadPoint, kChooserReadPoint)));
    if (colourDialog->exec() != QDialog::Accepted)
        return;
    setButtonColour(button, FromQColor(colourDialog->selectedColor()));
    paintSelectedStyle();
    convertAndPreview();
}

void MainWindow::colourButtonPressed(ColourButton* button, Qt::MouseButton mouseButton)
{
    if (mouseButton != Qt::RightButton)
        return;
    m_pickTarget = button;
    if (!m_pickTarget)
        return;
    StartPick(this, [this](Colour picked) {
        setButtonColour(m_pickTarget, picked);
        // A slot colour changes the swatch and the markup; the background only the next preview.
        if (m_pickTarget != backgroundButton)
            styleChanged();
    });
}

void MainWindow::convertAndPreview()
{
    if (m_conversionThread) {
        m_convertAgain = true; // the running one works from older settings
        return;
    }
    ConversionRequest request = conversionRequest();
    if (request.input.size() < kConvertInBackgroundFrom) {
        showConversion(ConvertForWindow(request, kPreviewPageLimit));
        return;
    }
    auto outcome = std::make_shared<ConversionOutcome>();
    auto page = std::make_shared<PreviewPageStream>(); // made here, to live on this thread
    m_conversionThread = QThread::create([this, request = std::move(request), outcome, page] {
        try {
            WindowConversion conversion(request);
            // The browser starts on the page while the rest of it and the panes' texts are
            // written.
            conversion.writePreview(outcome->outputs, kPreviewPageLimit, page,
                                    [this](const ConversionOutputs& preview) {
                                        QMetaObject::invokeMethod(
                                            this, [this, preview] { previewStarted(preview); },
                                            Qt::QueuedConnection);
                                    });
            conversion.writeMarkup(outcome->outputs);
        } catch (...) {
            outcome->error = std::current_exception();
        }
    });
    connect(m_conversionThread, &QThread::finished, this,
            [this, outcome] { conversionFinished(*outcome); });
    m_busyDelay.start();
    m_conversionThread->start();
}

ConversionRequest MainWindow::conversionRequest() const
{
    ConversionRequest request;
    request.input = inputPane->text();
    request.styleIndex = styleList->currentIndex();
    request.swatch = m_swatch;
    request.background = ReadSlot(backgroundButton->glyph());
    request.blocks = previewView->pageBlocks();
    return request;
}

void MainWindow::previewStarted(const ConversionOutputs& outputs)
{
    if (m_convertAgain)
        return; // the next conversion brings a newer page
    showPreview(outputs);
    m_previewShown = true;
}

void MainWindow::conversionFinished(const ConversionOutcome& outcome)
{
    m_conversionThread->deleteLater();
    m_conversionThread = nullptr;
    const bool previewShown = std::exchange(m_previewShown, false);
    m_busyDelay.stop();
    if (m_busyShown) {
        m_busyShown = false;
        statusBar->setBusyText(QString());
        QGuiApplication::restoreOverrideCursor();
        holdRacingControls(false);
    }
    if (m_convertAgain) {
        m_convertAgain = false;
        convertAndPreview();
        return;
    }
    if (outcome.error)
        std::rethrow_exception(outcome.error); // shown like any failure of a handler
    showTexts(outcome.outputs);
    if (!previewShown)
        showPreview(outcome.outputs);
}

void MainWindow::showConversion(const ConversionOutputs& outputs)
{
    showTexts(outputs);
    showPreview(outputs);
}

void MainWindow::showTexts(const ConversionOutputs& outputs)
{
    // A pane out of view takes its text when it is first shown; the counters and Copy have it
    // at once.
    bbcodePane->replaceText(outputs.bbCode);
    bbcodeHashPane->replaceText(outputs.bbCodeHash);
    htmlPane->replaceText(outputs.htmlTag);
    previewBodyText->replaceText(outputs.previewBody);
}

void MainWindow::showPreview(const ConversionOutputs& outputs)
{
    if (outputs.pageTooLarge) {
        openBlankPreview(); // lets the browser drop the page before
        previewView->showMessage(u8(kPreviewTooLarge));
        return;
    }
    previewView->loadPage(outputs.page);
}

// The controls that would start another conversion wait while a long one runs (one asked for
// sooner runs after it); the input stays open.
void MainWindow::holdRacingControls(bool hold)
{
    if (hold) {
        QList<QWidget*> controls{convertButton, clearButton, styleList, backgroundButton};
        for (int slot = 1; slot <= 6; ++slot)
            controls << slotButton(slot);
        // A disabled button would pass the focus on, say into the input, where a key meant for
        // the button would type; the window keeps the focus meanwhile.
        QWidget* focused = QApplication::focusWidget();
        if (controls.contains(focused)) {
            m_focusBeforeHold = focused;
            setFocus(Qt::OtherFocusReason);
        }
        for (QWidget* control : controls) {
            m_heldControls.append({control, control->isEnabled()});
            control->setEnabled(false);
        }
        return;
    }
    for (const auto& [control, wasEnabled] : std::as_const(m_heldControls)) {
        if (control)
            control->setEnabled(wasEnabled);
    }
    m_heldControls.clear();
    // The focus goes back unless the user has put it elsewhere meanwhile.
    if (m_focusBeforeHold && m_focusBeforeHold->isEnabled() && focusWidget() == this)
        m_focusBeforeHold->setFocus(Qt::OtherFocusReason);
    m_focusBeforeHold.clear();
}

void MainWindow::showBusy()
{
    if (!m_conversionThread || m_busyShown)
        return;
    m_busyShown = true;
    holdRacingControls(true);
    statusBar->setBusyText(u8(kBusyNote));
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
}

void MainWindow::copyShownPane()
{
    TextPane* shown = nullptr;
    switch (outputTabs->currentIndex()) {
    case 1:
        shown = bbcodePane;
        break;
    case 2:
        shown = bbcodeHashPane;
        break;
    case 3:
        shown = htmlPane;
        break;
    default:
        return;
    }
    shown->setFocus();
    shown->selectAll();
    // The text goes to the clipboard directly: the editor's own copy would turn no-break spaces
    // into spaces. An empty pane leaves the clipboard as it was.
    const QString text = shown->text();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void MainWindow::clearInput()
{
    inputPane->clear();
    for (int panel : {kInputCountPanel, kBbCodeCountPanel, kBbCodeHashCountPanel, kHtmlCountPanel})
        statusBar->setPanelText(panel, QStringLiteral("0"));
    convertAndPreview();
}

void MainWindow::showAbout()
{
    auto* about = new AboutDialog(this);
    about->exec();
}

void MainWindow::showOutputPage(int tab)
{
    outputPages->setCurrentIndex(tab);
    copyButton->setEnabled(outputPages->currentIndex() != kPreviewPage);
}

void MainWindow::showCount(TextPane* pane, int panel)
{
    statusBar->setPanelText(panel, QString::number(pane->textLength()));
}

void MainWindow::setButtonColour(ColourButton* button, Colour colour)
{
    // Only a hand-edited store holds colours with bits above the 24th; the glyph has no room for
    // them, so they are dropped here and the colour shown is the colour kept.
    button->setColour(colour & 0xFFFFFFu);
}

SlotColours MainWindow::slotColours() const
{
    SlotColours colours{};
    for (int slot = 1; slot <= 6; ++slot)
        colours[std::size_t(slot - 1)] = ReadSlot(slotButton(slot)->glyph());
    return colours;
}

void MainWindow::showSwatch()
{
    swatchView->setPixmap(QPixmap::fromImage(ToImage(m_swatch)));
}

void MainWindow::paintSelectedStyle()
{
    paintStyle(styleList->currentIndex(), m_swatch, slotColours());
    showSwatch();
}

} // namespace rainquill
