#include "app/rainquill_form.h"

#include "about/about_form.h"
#include "app/button_pictures.h"
#include "app_info.h"
#include "window_font.h"
#include "markup/colour_text.h"
#include "markup/conversion.h"
#include "markup/lines.h"
#include "markup/preview_page.h"
#include "markup/sampling.h"
#include "picker/eyedropper.h"
#include "swatch/catalogue.h"
#include "swatch/glyph.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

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

// Memo backgrounds, 0x00BBGGRR.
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
constexpr int kBackgroundTag = 7;
// Where a colour button's colour is read back from its glyph.
constexpr int kSlotReadPoint = 5;
constexpr int kChooserReadPoint = 1;

const char* const kBlankPage = "about:blank";

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

QFrame* raisedPanel(const char* name, QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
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

TTntMemo* memo(const char* name, Colour background, QWidget* parent)
{
    auto* m = new TTntMemo(parent);
    m->setObjectName(QLatin1String(name));
    QPalette palette = m->palette();
    palette.setColor(QPalette::Base, ToQColor(background));
    m->setPalette(palette);
    return m;
}

TBitBtn* button(const char* name, const char* caption, QRect geometry, QWidget* parent)
{
    auto* b = new TBitBtn(u8(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}

QWidget* page(const char* name, QWidget* content, QStackedWidget* notebook)
{
    auto* p = new QWidget(notebook);
    p->setObjectName(QLatin1String(name));
    flatLayout<QVBoxLayout>(p)->addWidget(content);
    notebook->addWidget(p);
    return p;
}

} // namespace

TRainquillForm::TRainquillForm(QWidget* parent) : QWidget(parent)
{
    createControls();
    wireEvents();
    const StoredSettings stored = LoadSettings();
    startOwnCustomColours();
    applyStoredSettings(stored);
    FormCreate(this);
}

void TRainquillForm::startOwnCustomColours()
{
    // The chooser's custom colours belong to this run only. Qt keeps them in a settings file
    // shared by every Qt program and writes them back when a chooser goes; so each run starts
    // from blank ones, and the ones found are put back before ColorDialog1 is destroyed.
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        m_foundCustomColours.push_back(QColorDialog::customColor(i));
        QColorDialog::setCustomColor(i, Qt::white);
    }
}

TRainquillForm::~TRainquillForm()
{
    for (int i = 0; i < int(m_foundCustomColours.size()); ++i)
        QColorDialog::setCustomColor(i, m_foundCustomColours[i]);
}

void TRainquillForm::createControls()
{
    setObjectName(QStringLiteral("RainquillForm"));
    setWindowTitle(u8(kCaption) + QStringLiteral("  ") + u8(kAuthorName) + u8(" ") +
                   u8(kCreditDomain));
    setFont(WindowFont(kFontPixels));
    resize(kClientWidth, kClientHeight);

    ColorDialog1 = new QColorDialog(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
    ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);

    // The upper band: style, swatch and colour buttons on the left; input and commands beside.
    Panel2 = raisedPanel("Panel2", this);
    Panel2->setFixedHeight(kTopBandHeight);

    Panel1 = raisedPanel("Panel1", Panel2);
    Panel1->setFixedWidth(kLeftColumnWidth);

    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(8, 8, 97, 20);
    for (const StyleEntry& style : StyleCatalogue())
        ComboBox1->addItem(u8(style.caption));
    ComboBox1->setCurrentIndex(-1);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(12, 32, kSwatchSide, kSwatchSide);

    BitBtn1 = button("BitBtn1", "", QRect(11, 128, 26, 26), Panel1);
    BitBtn2 = button("BitBtn2", "", QRect(43, 128, 26, 26), Panel1);
    BitBtn3 = button("BitBtn3", "", QRect(75, 128, 26, 26), Panel1);
    BitBtn4 = button("BitBtn4", "", QRect(11, 160, 26, 26), Panel1);
    BitBtn5 = button("BitBtn5", "", QRect(43, 160, 26, 26), Panel1);
    BitBtn6 = button("BitBtn6", "", QRect(75, 160, 26, 26), Panel1);
    for (TBitBtn* b : {BitBtn2, BitBtn4, BitBtn5, BitBtn6})
        b->setEnabled(false);

    Panel4 = raisedPanel("Panel4", Panel2);
    TntMemo1 = memo("TntMemo1", kInputColour, Panel4);

    Panel5 = raisedPanel("Panel5", Panel4);
    Panel5->setFixedHeight(kCommandBarHeight);
    BitBtn7 = button("BitBtn7", "预览背景色", QRect(8, 8, 89, 25), Panel5);
    BitBtn7->setTag(kBackgroundTag);
    SetColor(BitBtn7, kWhite);
    BitBtn11 = button("BitBtn11", "↓转换＆预览↓", QRect(104, 8, 121, 25), Panel5);
    BitBtn11->setIcon(ConvertPicture());
    BitBtn12 = button("BitBtn12", "复制", QRect(232, 8, 59, 25), Panel5);
    BitBtn12->setIcon(CopyPicture());
    BitBtn12->setIconSize(CopyPicture().size());
    BitBtn12->setEnabled(false);
    BitBtn13 = button("BitBtn13", "清除", QRect(298, 8, 57, 25), Panel5);
    BitBtn13->setIcon(ClearPicture());
    BitBtn13->setIconSize(ClearPicture().size());

    Panel6 = new QWidget(Panel5);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFixedSize(kAboutPanelSide, kAboutPanelSide);
    SpeedButton2 = new QToolButton(Panel6);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(0, 0, kAboutPanelSide, kAboutPanelSide);
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    SpeedButton2->setIcon(HeartPicture());
    SpeedButton2->setIconSize(QSize(kHeartSide, kHeartSide));

    // The output area: four pages over a row of tabs.
    Panel3 = raisedPanel("Panel3", this);
    Notebook1 = new QStackedWidget(Panel3);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    CppWebBrowser1 = new TCppWebBrowser(Notebook1);
    CppWebBrowser1->setObjectName(QStringLiteral("CppWebBrowser1"));
    TntMemo2 = memo("TntMemo2", kBbCodeColour, Notebook1);
    TntMemo3 = memo("TntMemo3", kBbCodeHashColour, Notebook1);
    TntMemo4 = memo("TntMemo4", kHtmlColour, Notebook1);
    page("Default", CppWebBrowser1, Notebook1);
    page("111", TntMemo2, Notebook1);
    QWidget* bbCodeHashPage = page("222", TntMemo3, Notebook1);
    page("333", TntMemo4, Notebook1);
    // The preview body of the last conversion; never shown.
    Memo3 = new QPlainTextEdit(bbCodeHashPage);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    Memo3->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo3->hide();
    Notebook1->setCurrentIndex(kPreviewPage);

    TabSet1 = new QTabBar(Panel3);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    TabSet1->setShape(QTabBar::RoundedSouth);
    TabSet1->setExpanding(false);
    TabSet1->setDrawBase(false);
    QFont tabFont = WindowFont(kTabFontPixels);
    tabFont.setFamilies(QStringList{QStringLiteral("MS Sans Serif")} + tabFont.families());
    TabSet1->setFont(tabFont);
    for (const char* tab : {"预览视窗", "BB Code", "BB Code(#)", "HTML Tag"})
        TabSet1->addTab(u8(tab));
    TabSet1->setFixedHeight(kTabRowHeight);
    TabSet1->setCurrentIndex(kPreviewPage);

    using Bevel = TStatusBar::Bevel;
    const QString zero = QStringLiteral("0");
    StatusBar1 = new TStatusBar(
        {
            {u8("原文字数："), Qt::AlignRight, Bevel::None, 66},
            {zero, Qt::AlignLeft, Bevel::Lowered, 36},
            {u8("BBCode 字数："), Qt::AlignRight, Bevel::None, 88},
            {zero, Qt::AlignLeft, Bevel::Lowered, 36},
            {zero, Qt::AlignLeft, Bevel::Lowered, 36},
            {u8("HTML Tag 字数："), Qt::AlignRight, Bevel::None, 108},
            {zero, Qt::AlignLeft, Bevel::Lowered, 46},
            {u8("作者：") + u8(kAuthorName), Qt::AlignRight, Bevel::None, 128},
            {u8(kForum1Name) + u8("：") + u8(kForum1Url), Qt::AlignLeft, Bevel::Lowered, 220},
            {u8(kForum2Name) + u8("：") + u8(kForum2Url), Qt::AlignLeft, Bevel::Lowered, 210},
        },
        this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(kStatusBarHeight);

    // Aligned controls: the band keeps its height and the left column its width; the input takes
    // what is left above the command bar, whose about button stays at its right edge; the output
    // area takes the rest above the status bar.
    auto* window = flatLayout<QVBoxLayout>(this);
    window->addWidget(Panel2);
    window->addWidget(Panel3, 1);
    window->addWidget(StatusBar1);
    auto* band = flatLayout<QHBoxLayout>(Panel2);
    band->addWidget(Panel1);
    band->addWidget(Panel4, 1);
    auto* inputSide = flatLayout<QVBoxLayout>(Panel4);
    inputSide->addWidget(TntMemo1, 1);
    inputSide->addWidget(Panel5);
    auto* commandBar = flatLayout<QHBoxLayout>(Panel5);
    commandBar->addStretch(1);
    commandBar->addWidget(Panel6);
    auto* output = flatLayout<QVBoxLayout>(Panel3);
    output->addWidget(Notebook1, 1);
    output->addWidget(TabSet1);

    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, BitBtn4);
    setTabOrder(BitBtn4, BitBtn5);
    setTabOrder(BitBtn5, BitBtn6);
    setTabOrder(BitBtn6, ComboBox1);
    setTabOrder(ComboBox1, BitBtn11);
    setTabOrder(BitBtn11, BitBtn12);
    setTabOrder(BitBtn12, BitBtn13);
    setTabOrder(BitBtn13, BitBtn7);
    setTabOrder(BitBtn7, TntMemo1);
    setTabOrder(TntMemo1, CppWebBrowser1);
    setTabOrder(CppWebBrowser1, TntMemo2);
    setTabOrder(TntMemo2, TntMemo3);
    setTabOrder(TntMemo3, TntMemo4);
    setTabOrder(TntMemo4, TabSet1);
}

void TRainquillForm::wireEvents()
{
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(ComboBox1); });
    for (TBitBtn* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7}) {
        connect(b, &QPushButton::clicked, this, [this, b] { BitBtn1Click(b); });
        connect(b, &TBitBtn::mouseDown, this,
                [this](TBitBtn* sender, Qt::MouseButton mouse, Qt::KeyboardModifiers shift, int x,
                       int y) { BitBtn1MouseDown(sender, mouse, shift, x, y); });
    }
    connect(BitBtn11, &QPushButton::clicked, this, [this] { BitBtn11Click(BitBtn11); });
    connect(BitBtn12, &QPushButton::clicked, this, [this] { BitBtn12Click(BitBtn12); });
    connect(BitBtn13, &QPushButton::clicked, this, [this] { BitBtn13Click(BitBtn13); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(SpeedButton2); });
    connect(TabSet1, &QTabBar::currentChanged, this, [this](int newTab) {
        bool allowChange = true;
        TabSet1Change(TabSet1, newTab, allowChange);
    });
    connect(TntMemo1, &QPlainTextEdit::textChanged, this, [this] { TntMemo1Change(TntMemo1); });
    connect(TntMemo2, &QPlainTextEdit::textChanged, this, [this] { TntMemo2Change(TntMemo2); });
    connect(TntMemo3, &QPlainTextEdit::textChanged, this, [this] { TntMemo3Change(TntMemo3); });
    connect(TntMemo4, &QPlainTextEdit::textChanged, this, [this] { TntMemo4Change(TntMemo4); });
}

void TRainquillForm::applyStoredSettings(const StoredSettings& stored)
{
    const bool known = stored.selectStyle >= 0 && stored.selectStyle < kStyleCount;
    ComboBox1->setCurrentIndex(known ? stored.selectStyle : kNoStyle);

    m_swatch = Raster(Image1->width(), Image1->height());
    m_swatch.rectangle(0, 0, m_swatch.width(), m_swatch.height(), kBlack, kBlack);
    showSwatch();

    for (int slot = 1; slot <= 6; ++slot)
        SetColor(slotButton(slot), static_cast<Colour>(stored.colours[std::size_t(slot - 1)]));

    ComboBox1Change(nullptr);
}

TBitBtn* TRainquillForm::slotButton(int slot) const
{
    return findChild<TBitBtn*>(QStringLiteral("BitBtn%1").arg(slot));
}

void TRainquillForm::FormCreate(QObject*)
{
    CppWebBrowser1->Navigate(QLatin1String(kBlankPage));
}

void TRainquillForm::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    try {
        FormCloseQuery(this, canClose);
    } catch (...) {
        // The close is abandoned; the event loop shows why.
        event->ignore();
        throw;
    }
    event->setAccepted(canClose);
}

void TRainquillForm::FormCloseQuery(QObject*, bool&)
{
    StoredSettings stored;
    for (int slot = 1; slot <= 6; ++slot)
        stored.colours[std::size_t(slot - 1)] = static_cast<std::int32_t>(
            slotButton(slot)->glyph().pixel(kSlotReadPoint, kSlotReadPoint));
    stored.selectStyle = ComboBox1->currentIndex();
    SaveSettings(stored);
}

void TRainquillForm::ComboBox1Change(QObject* sender)
{
    for (int slot = 1; slot <= 6; ++slot)
        slotButton(slot)->setEnabled(false);
    const int style = ComboBox1->currentIndex();
    if (style >= 0 && style < kStyleCount) {
        const StyleEntry& entry = StyleCatalogue()[std::size_t(style)];
        for (int slot = 1; slot <= 6; ++slot)
            slotButton(slot)->setEnabled(entry.usesSlot(slot));
        PreviewCurrentStyle(sender);
    }
    BitBtn11Click(sender);
}

void TRainquillForm::BitBtn1Click(QObject* sender)
{
    auto* target = qobject_cast<TBitBtn*>(sender);
    if (!target)
        return;
    ColorDialog1->setCurrentColor(
        ToQColor(target->glyph().pixel(kChooserReadPoint, kChooserReadPoint)));
    if (ColorDialog1->exec() != QDialog::Accepted)
        return;
    SetColor(target, FromQColor(ColorDialog1->selectedColor()));
    PreviewCurrentStyle(sender);
    BitBtn11Click(sender);
}

void TRainquillForm::BitBtn1MouseDown(QObject* sender, Qt::MouseButton button,
                                      Qt::KeyboardModifiers, int, int)
{
    if (button != Qt::RightButton)
        return;
    PickTarget = qobject_cast<TBitBtn*>(sender);
    if (!PickTarget)
        return;
    StartPick(this, [this](Colour picked) {
        SetColor(PickTarget, picked);
        if (PickTarget->Tag() == 0)
            ComboBox1Change(nullptr);
    });
}

void TRainquillForm::BitBtn11Click(QObject*)
{
    const std::vector<std::u16string> lines = splitLines(TntMemo1->text().toStdU16String());
    const ConversionResult result = convert(lines, ComboBox1->currentIndex(), m_swatch);
    m_lineCount = std::int64_t(lines.size());
    m_longestLineLength = result.longestLineLength;

    // Each pane's whole text is set once; the document turns CR LF into its own line breaks.
    TntMemo2->setPlainText(QString::fromStdU16String(result.bbCode));
    TntMemo3->setPlainText(QString::fromStdU16String(result.bbCodeHash));
    TntMemo4->setPlainText(QString::fromStdU16String(result.htmlTag));
    Memo3->setPlainText(
        QString::fromLatin1(result.previewBody.data(), qsizetype(result.previewBody.size())));
    LoadPreviewPage(result.previewBody);
}

void TRainquillForm::LoadPreviewPage(const std::string& previewBody)
{
    const Colour background = ReadSlot(BitBtn7->glyph());
    const std::string text = previewPage(previewBody, background);
    CppWebBrowser1->LoadPage(QByteArray(text.data(), qsizetype(text.size())));
}

void TRainquillForm::BitBtn12Click(QObject*)
{
    TTntMemo* shown = nullptr;
    switch (TabSet1->currentIndex()) {
    case 1:
        shown = TntMemo2;
        break;
    case 2:
        shown = TntMemo3;
        break;
    case 3:
        shown = TntMemo4;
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

void TRainquillForm::BitBtn13Click(QObject* sender)
{
    TntMemo1->clear();
    for (int panel : {kInputCountPanel, kBbCodeCountPanel, kBbCodeHashCountPanel, kHtmlCountPanel})
        StatusBar1->setPanelText(panel, QStringLiteral("0"));
    BitBtn11Click(sender);
}

void TRainquillForm::SpeedButton2Click(QObject*)
{
    auto* about = new TAboutForm(this);
    about->exec();
}

void TRainquillForm::TabSet1Change(QObject*, int newTab, bool&)
{
    Notebook1->setCurrentIndex(newTab);
    BitBtn12->setEnabled(Notebook1->currentIndex() != kPreviewPage);
}

void TRainquillForm::TntMemo1Change(QObject*)
{
    showCount(TntMemo1, kInputCountPanel);
}

void TRainquillForm::TntMemo2Change(QObject*)
{
    showCount(TntMemo2, kBbCodeCountPanel);
}

void TRainquillForm::TntMemo3Change(QObject*)
{
    showCount(TntMemo3, kBbCodeHashCountPanel);
}

void TRainquillForm::TntMemo4Change(QObject*)
{
    showCount(TntMemo4, kHtmlCountPanel);
}

void TRainquillForm::showCount(TTntMemo* memo, int panel)
{
    StatusBar1->setPanelText(panel, QString::number(memo->textLength()));
}

void TRainquillForm::SetColor(TBitBtn* button, Colour colour)
{
    // Only a hand-edited store holds colours with bits above the 24th; the glyph has no room for
    // them, so they are dropped here and the colour shown is the colour kept.
    button->setColour(colour & 0xFFFFFFu);
}

Colour TRainquillForm::GetColor(std::int64_t column, std::int64_t line) const
{
    return Sampler(m_swatch, m_lineCount, m_longestLineLength).GetColor(column, line);
}

std::string TRainquillForm::ToHtmlColor(const std::string& text)
{
    return rainquill::ToHtmlColor(text);
}

SlotColours TRainquillForm::slotColours() const
{
    SlotColours colours{};
    for (int slot = 1; slot <= 6; ++slot)
        colours[std::size_t(slot - 1)] = ReadSlot(slotButton(slot)->glyph());
    return colours;
}

void TRainquillForm::paintSwatch(Renderer renderer)
{
    renderer(m_swatch, slotColours());
    showSwatch();
}

void TRainquillForm::showSwatch()
{
    Image1->setPixmap(QPixmap::fromImage(ToImage(m_swatch)));
}

void TRainquillForm::PreviewStyle1(QObject*)
{
    paintSwatch(rainquill::PreviewStyle1);
}

void TRainquillForm::PreviewStyle15(QObject*)
{
    paintSwatch(rainquill::PreviewStyle15);
}

void TRainquillForm::PreviewStyle2(QObject*)
{
    paintSwatch(rainquill::PreviewStyle2);
}

void TRainquillForm::PreviewStyle25(QObject*)
{
    paintSwatch(rainquill::PreviewStyle25);
}

void TRainquillForm::PreviewStyle3(QObject*)
{
    paintSwatch(rainquill::PreviewStyle3);
}

void TRainquillForm::PreviewStyle4(QObject*)
{
    paintSwatch(rainquill::PreviewStyle4);
}

void TRainquillForm::PreviewStyle5(QObject*)
{
    paintSwatch(rainquill::PreviewStyle5);
}

void TRainquillForm::PreviewCurrentStyle(QObject*)
{
    rainquill::PreviewCurrentStyle(ComboBox1->currentIndex(), m_swatch, slotColours());
    showSwatch();
}

} // namespace rainquill
