#include "app/window/main_window.h"

#include "app/window/exception_box.h"
#include "app/window/import_dialog.h"
#include "app/window/input_encoding.h"

#include "about/about_dialog.h"
#include "app/window/preview_copy.h"
#include "app/preview/preview_module.h"
#include "app/window/window_presets.h"
#include "app/window/settings_in_window.h"
#include "picker/eyedropper.h"
#include "swatch/catalogue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace rainquill {

namespace {

const char* const kBlankPage = "about:blank";
constexpr int kAutoConvertPauseMs = 300;
constexpr int kPreviewUnavailableMargin = 12;

} // namespace

MainWindow::MainWindow(QWidget* parent) : MainWindow(LoadSettings, parent) {}

MainWindow::MainWindow(const std::function<LoadedSettings()>& loadSettings, QWidget* parent)
    : QWidget(parent), m_controls(this),
      m_slots(m_controls.slotButtons, m_controls.backgroundButton, m_controls.rampEditor,
              m_controls.swatchView),
      // Top left to bottom right: the style column and the presets button under it, the input
      // (and the status bar's offer to import what was pasted into it, while shown) and its
      // command bar, the page shown, the tabs under it, the input file's encoding at the status
      // bar's right end.
      m_focusChain(
          {m_controls.styleList,         m_controls.rampEditor,       m_controls.rampSpreadButton,
           m_controls.rampReverseButton, m_controls.rampRandomButton, m_controls.rampDownButton,
           m_controls.slotButton(1),     m_controls.slotButton(2),    m_controls.slotButton(3),
           m_controls.slotButton(4),     m_controls.slotButton(5),    m_controls.slotButton(6),
           m_controls.presetsButton,     m_controls.inputPane,        m_controls.statusBar,
           m_controls.backgroundButton,  m_controls.convertButton,    m_controls.copyButton,
           m_controls.clearButton,       m_controls.aboutButton,      m_controls.previewHolder,
           m_controls.bbcodePane,        m_controls.bbcodeHashPane,   m_controls.htmlPane,
           m_controls.outputTabs,        m_controls.autoConvertBox,
           m_controls.inputEncodingButton})
{
    m_focusChain.enterFromTheEnd(m_controls.rampEditor, [editor = m_controls.rampEditor] {
        return editor->handle(editor->stopCount() - 1);
    });
    wireEvents();
    LoadedSettings loaded = loadSettings();
    m_settings = std::move(loaded.settings);
    m_settingsProblem = std::move(loaded.problem);
    startOwnCustomColours();
    WindowSettings::apply(m_settings, m_slots, m_controls.styleList);
    m_controls.autoConvertBox->setChecked(m_settings.autoConvert);
    m_slots.clearSwatch();
    styleChanged();
    m_presets = std::make_unique<WindowPresets>(static_cast<PresetsWindow&>(*this), m_slots);
    connect(&m_conversions, &ConversionController::busyChanged, m_presets.get(),
            &WindowPresets::setHeld);
    m_import = std::make_unique<WindowImport>(*this, m_controls, m_presets->menu());
    connect(m_import.get(), &WindowImport::imported, this, &MainWindow::importGradientText);
    openBlankPreview();
}

void MainWindow::startOwnCustomColours()
{
    // The chooser's custom colours are kept in our own settings (WindowSettings puts them in).
    // Qt keeps them in a settings file shared by every Qt program and writes them back when a
    // chooser goes; so the ones found there are put back before the chooser is destroyed.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        m_foundCustomColours.push_back(QColorDialog::customColor(i));
}

MainWindow::~MainWindow()
{
    AbandonPick();
    m_conversions.disconnect(this);
    m_conversions.cancel();
    if (m_conversions.isBusy())
        QGuiApplication::restoreOverrideCursor();
    for (int i = 0; i < int(m_foundCustomColours.size()); ++i)
        QColorDialog::setCustomColor(i, m_foundCustomColours[i]);
}

bool MainWindow::focusNextPrevChild(bool next)
{
    if (!m_focusChain.holdsFocus())
        return QWidget::focusNextPrevChild(next);
    return m_focusChain.move(next);
}

void MainWindow::wireEvents()
{
    const WindowControls& c = m_controls;
    connect(c.styleList, &QComboBox::activated, this, [this] {
        ColourState before = colourState();
        before.style = m_styleShown;
        styleChanged();
        recordColourChange(before, tr("样式更改", "history"));
    });
    for (int slot = 1; slot <= 7; ++slot) {
        ColourButton* b = slot <= 6 ? m_controls.slotButton(slot) : c.backgroundButton;
        connect(b, &QPushButton::clicked, this, [this, b] { chooseColour(b); });
        connect(b, &ColourButton::mousePressed, this,
                [this](ColourButton* sender, Qt::MouseButton mouseButton, Qt::KeyboardModifiers,
                       int, int) { colourButtonPressed(sender, mouseButton); });
        connect(b, &ColourButton::keyboardMenuRequested, this, &MainWindow::showColourButtonMenu);
    }
    m_history = new WindowHistory(this);
    m_history->shareKeysWith(
        c.inputPane, [pane = c.inputPane] { return pane->text(); },
        [this](const QString& text) { return putInputText(text); });
    connect(c.inputPane, &TextPane::fileTaken, this,
            [this](const QString&, const QString&, const QString& before) {
                recordInputChange(before, tr("拖入文字", "history"));
            });
    connect(c.convertButton, &QPushButton::clicked, this, [this] { convertAndPreview(); });
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, c.inputPane, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { convertAndPreview(); });
    }
    connect(c.copyButton, &QPushButton::clicked, this, [this] { copyShownPane(); });
    m_previewCopyKeys = new PreviewCopyKeys(c.previewHolder, [this] { copyPreview(); }, this);
    connect(c.clearButton, &QPushButton::clicked, this, [this] { clearInput(); });
    connect(c.aboutButton, &QToolButton::clicked, this, [this] { showAbout(); });
    connect(c.outputTabs, &QTabBar::currentChanged, this, [this](int tab) { showOutputPage(tab); });
    const std::pair<TextPane*, int> counted[] = {
        {c.inputPane, WindowControls::InputCount},
        {c.bbcodePane, WindowControls::BbCodeCount},
        {c.bbcodeHashPane, WindowControls::BbCodeHashCount},
        {c.htmlPane, WindowControls::HtmlCount},
    };
    for (const auto& [pane, panel] : counted) {
        connect(pane, &QPlainTextEdit::textChanged, this,
                [this, pane = pane, panel = panel] { showCount(pane, panel); });
    }
    // Convert while typing: off by default; when on, the outputs follow the input after a pause.
    m_autoConvertDelay.setSingleShot(true);
    m_autoConvertDelay.setInterval(kAutoConvertPauseMs);
    connect(&m_autoConvertDelay, &QTimer::timeout, this, [this] { convertAndPreview(); });
    connect(c.inputPane, &QPlainTextEdit::textChanged, this, [this] {
        if (m_controls.autoConvertBox->isChecked())
            m_autoConvertDelay.start();
    });
    connect(c.autoConvertBox, &QCheckBox::toggled, this, [this](bool on) {
        m_settings.autoConvert = on;
        if (!on)
            m_autoConvertDelay.stop();
    });
    connect(&m_conversions, &ConversionController::previewReady, this, &MainWindow::showPreview);
    connect(&m_conversions, &ConversionController::textsReady, this, &MainWindow::showTexts);
    connect(&m_conversions, &ConversionController::busyChanged, this, &MainWindow::setBusy);
    connect(&m_conversions, &ConversionController::failed, this, &ShowException);
    wireMoreFormats();
    wireRamp();
}

void MainWindow::openBlankPreview()
{
    if (m_controls.previewView)
        m_controls.previewView->navigate(QLatin1String(kBlankPage));
    else if (!m_previewUnavailable)
        m_blankAfterPending = true;
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the button that has the focus, as Space does; a button passes it on to us.
    auto* button = qobject_cast<QAbstractButton*>(focusWidget());
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && button && button->isEnabled() && event->modifiers() == Qt::NoModifier) {
        button->animateClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool MainWindow::event(QEvent* event)
{
    // The browser engine takes a moment to load and start, and the fifth tab's page is not in
    // view: they are made once the window has been painted.
    if (event->type() == QEvent::Paint && !m_previewViewAsked) {
        m_previewViewAsked = true;
        QTimer::singleShot(0, this, [this] {
            moreFormatsPanel();
            // Making the browser moves the activation away from the window and back, which a
            // screen pick started meanwhile (a right press in the first moment) would take for
            // the user bringing the window back: the browser waits for the window's first paint
            // after the pick.
            if (PickRunning()) {
                m_previewViewAsked = false;
                return;
            }
            previewView();
        });
    }
    return QWidget::event(event);
}

PreviewBrowser* MainWindow::previewView()
{
    if (!m_controls.previewView && !m_previewUnavailable)
        makePreviewView();
    return m_controls.previewView;
}

void MainWindow::makePreviewView()
{
    // Making the browser's widget takes the activation from the window for a moment; the user,
    // who may be typing already, keeps the window and the focus.
    const bool wasActive = isActiveWindow();
    const QPointer<QWidget> focused = focusWidget();
    QString problem;
    PreviewBrowser* browser = MakePreviewBrowser(m_controls.previewHolder, &problem);
    if (!browser) {
        showPreviewUnavailable(problem);
        return;
    }
    QWidget* view = browser->widget();
    view->setObjectName(QStringLiteral("previewView"));
    view->setAccessibleName(tr("预览"));
    m_controls.previewHolder->layout()->addWidget(view);
    m_controls.previewHolder->setFocusProxy(view);
    m_controls.previewView = browser;
    if (wasActive && !isActiveWindow())
        activateWindow();
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
    // What the window asked of the browser meanwhile, in order.
    if (m_pendingPreview)
        showPreview(*std::exchange(m_pendingPreview, std::nullopt));
    if (std::exchange(m_blankAfterPending, false))
        openBlankPreview();
}

void MainWindow::showPreviewUnavailable(const QString& problem)
{
    m_previewUnavailable = true;
    m_pendingPreview.reset();
    m_blankAfterPending = false;
    auto* note = new QLabel(m_controls.previewHolder);
    note->setObjectName(QStringLiteral("previewUnavailable"));
    note->setAccessibleName(tr("预览提示"));
    note->setText(tr("预览无法显示：显示预览的浏览器组件无法载入。\n"
                     "转换结果不受影响，可在 BB Code、BB Code(#) 和 HTML Tag 分页中查看和复制。") +
                  QStringLiteral("\n\n") + problem);
    note->setAccessibleDescription(note->text());
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    note->setMargin(kPreviewUnavailableMargin);
    note->setFocusPolicy(Qt::StrongFocus);
    m_controls.previewHolder->layout()->addWidget(note);
    m_controls.previewHolder->setFocusProxy(note);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!WindowSettings::saveOrAskToClose(this, currentSettings())) {
        event->ignore();
        return;
    }
    event->accept();
    // Closed while a pick has the window hidden: the pick ends with the window, and so does the
    // program, which Qt ends by itself only when a shown window closes.
    if (AbandonPick())
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

StoredSettings MainWindow::currentSettings() const
{
    return WindowSettings::current(m_slots, m_controls.styleList, m_settings);
}

void MainWindow::saveSettings()
{
    SaveSettings(currentSettings());
}

void MainWindow::styleChanged()
{
    const int style = m_controls.styleList->currentIndex();
    m_styleShown = style;
    showRampEditor(style == kRampStyle);
    if (style != kRampStyle)
        m_settings.selectStyle = style;
    m_slots.enableFor(style);
    m_slots.paint(style);
    convertAndPreview();
}

void MainWindow::chooseColour(ColourButton* button)
{
    if (!button)
        return;
    QColorDialog* dialog = m_controls.colourDialog();
    dialog->setCurrentColor(ToQColor(button->colour()));
    if (dialog->exec() != QDialog::Accepted)
        return;
    const ColourState before = colourState();
    setButtonColour(button, FromQColor(dialog->selectedColor()));
    recordColourChange(before, tr("颜色更改", "history"));
    m_slots.paint(m_controls.styleList->currentIndex());
    convertAndPreview();
}

void MainWindow::colourButtonPressed(ColourButton* button, Qt::MouseButton mouseButton)
{
    if (mouseButton != Qt::RightButton || !button)
        return;
    pickFromScreen(button, StartPick);
}

void MainWindow::pickFromScreen(ColourButton* button,
                                bool (*start)(QWidget*, std::function<void(Colour)>))
{
    // The colour goes to the button the pick started for, and only while this window exists.
    const bool started = start(this, [window = QPointer<MainWindow>(this),
                                      target = QPointer<ColourButton>(button)](Colour picked) {
        if (window && target)
            window->applyPickedColour(target, picked);
    });
    if (started) {
        m_pickTarget = button;
        m_rampPickTarget = -1;
    }
}

void MainWindow::applyPickedColour(ColourButton* target, Colour colour)
{
    const ColourState before = colourState();
    setButtonColour(target, colour);
    recordColourChange(before, tr("颜色更改", "history"));
    // A slot colour changes the swatch and the markup; the background only the next preview.
    if (target != m_controls.backgroundButton)
        styleChanged();
}

void MainWindow::convertAndPreview()
{
    // Most handlers end here. The request holds a copy of the input, which for a long text may
    // find no memory: told as a failed conversion is, never thrown through Qt's event dispatch.
    try {
        ConversionRequest request = conversionRequest();
        m_moreFormats.setSource(request);
        m_conversions.convert(std::move(request));
    } catch (...) {
        m_moreFormats.mainOutputsFailed();
        ShowCurrentException();
    }
}

ConversionRequest MainWindow::conversionRequest() const
{
    ConversionRequest request;
    request.input = m_controls.inputPane->text();
    request.styleIndex = m_controls.styleList->currentIndex();
    request.swatch = m_slots.swatch();
    request.background = m_slots.background();
    request.blocks = m_controls.previewView
                         ? m_controls.previewView->pageBlocks()
                         : PreviewBlocksFor(m_controls.previewHolder->size());
    if (m_imported.appliesTo(request.input, colourState()))
        request.colours = m_imported.imported->colours;
    return request;
}

void MainWindow::showTexts(const ConversionOutputs& outputs)
{
    // A pane out of view takes its text when it is first shown; the counters and Copy have it
    // at once.
    m_controls.bbcodePane->replaceText(outputs.bbCode);
    m_controls.bbcodeHashPane->replaceText(outputs.bbCodeHash);
    m_controls.htmlPane->replaceText(outputs.htmlTag);
}

void MainWindow::showPreview(const ConversionOutputs& outputs)
{
    if (!m_controls.previewView) {
        if (!m_previewUnavailable) {
            m_pendingPreview = outputs;
            m_blankAfterPending = false;
        }
        return;
    }
    if (outputs.pageTooLarge) {
        openBlankPreview(); // lets the browser drop the page before
        m_controls.previewView->showMessage(
            tr("预览无法显示：文字太多，预览页面过大。\n"
               "转换结果不受影响，可在 BB Code、BB Code(#) 和 HTML Tag 分页中查看和复制。"));
        return;
    }
    m_previewCopyKeys->pageChanged();
    m_controls.previewView->setReadableText(outputs.input);
    m_controls.previewView->loadPage(outputs.page);
}

void MainWindow::setBusy(bool busy)
{
    holdRacingControls(busy);
    m_history->setHeld(busy);
    m_controls.statusBar->setBusyText(busy ? tr("正在转换…") : QString());
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

// The controls that would start another conversion wait while a long one runs (one asked for
// sooner runs after it); the input stays open.
void MainWindow::holdRacingControls(bool hold)
{
    if (hold) {
        const WindowControls& c = m_controls;
        QList<QWidget*> controls{c.convertButton, c.clearButton, c.styleList, c.backgroundButton,
                                 c.rampPanel};
        for (int slot = 1; slot <= 6; ++slot)
            controls << m_controls.slotButton(slot);
        // A disabled button would pass the focus on, say into the input, where a key meant for
        // the button would type; the window keeps the focus meanwhile.
        QWidget* focused = QApplication::focusWidget();
        const bool inRamp = c.rampPanel->isAncestorOf(focused);
        if (controls.contains(focused) || inRamp) {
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

void MainWindow::copyShownPane()
{
    if (m_controls.outputPages->currentIndex() == WindowControls::PreviewPage) {
        copyPreview();
        return;
    }
    TextPane* shown = m_controls.markupPane(m_controls.outputTabs->currentIndex());
    if (!shown)
        return;
    shown->setFocus();
    shown->selectAll();
    // The text goes to the clipboard directly: the editor's own copy would turn no-break spaces
    // into spaces. An empty pane leaves the clipboard as it was.
    const QString text = shown->text();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
    tellCopied(text.size());
}

void MainWindow::copyPreview()
{
    // Leaves the clipboard as it was when nothing has been converted.
    const ConversionOutputs& outputs = m_conversions.lastOutputs();
    QMimeData* copied = PreviewClipboardData(outputs);
    if (copied)
        QGuiApplication::clipboard()->setMimeData(copied);
    tellCopied(copied ? outputs.input.size() : 0);
}

void MainWindow::tellCopied(qsizetype length)
{
    m_controls.statusBar->showNote(length > 0 ? tr("已复制 %n 个字符", nullptr, int(length))
                                              : tr("没有可复制的内容"));
}

void MainWindow::clearInput()
{
    const QString before = m_controls.inputPane->text();
    m_controls.inputPane->setPlainText(QString());
    // The outputs of a long text would stay in view until the conversion of none is done.
    for (TextPane* pane :
         {m_controls.bbcodePane, m_controls.bbcodeHashPane, m_controls.htmlPane})
        pane->replaceText(SharedText());
    openBlankPreview();
    for (int panel : {WindowControls::InputCount, WindowControls::BbCodeCount,
                      WindowControls::BbCodeHashCount, WindowControls::HtmlCount})
        m_controls.statusBar->setPanelText(panel, QStringLiteral("0"));
    convertAndPreview();
    recordInputChange(before, tr("清除", "history"));
}

void MainWindow::showAbout()
{
    auto* about = new AboutDialog(this);
    about->exec();
}

void MainWindow::showOutputPage(int tab)
{
    if (tab == WindowControls::MoreFormatsPage)
        moreFormatsPanel();
    m_controls.outputPages->setCurrentIndex(tab);
}

void MainWindow::showCount(TextPane* pane, int panel)
{
    m_controls.statusBar->setPanelText(panel, QString::number(pane->textLength()));
}

void MainWindow::setButtonColour(ColourButton* button, Colour colour)
{
    m_slots.setColour(button, colour);
}

ColourState MainWindow::colourState() const
{
    return {m_slots.colours(), m_slots.background(), m_controls.styleList->currentIndex(),
            m_slots.mixing(), m_slots.ramp()};
}

void MainWindow::recordColourChange(const ColourState& before, const QString& what)
{
    recordColourChange(before, what, -1);
}

void MainWindow::recordColourChange(const ColourState& before, const QString& what, int mergeId)
{
    m_history->record<ColourState>(
        what, before, colourState(),
        [this](const ColourState& state) { return putColourState(state); }, nullptr, mergeId);
}

bool MainWindow::putColourState(const ColourState& state)
{
    m_slots.setColours(state.colours);
    m_slots.setColour(m_slots.backgroundButton(), state.background);
    m_slots.setMixing(state.mixing);
    m_slots.setRamp(state.ramp);
    m_controls.styleList->setCurrentIndex(state.style);
    styleChanged();
    return true;
}

void MainWindow::recordInputChange(const QString& before, const QString& what)
{
    m_history->record<QString>(
        what, before, m_controls.inputPane->text(),
        [this](const QString& text) { return putInputText(text); }, m_controls.inputPane);
}

bool MainWindow::putInputText(const QString& text)
{
    // The input's own undo starts afresh, as after the Clear or the drop.
    m_controls.inputPane->setPlainText(text);
    m_controls.inputEncodingButton->inputReplaced();
    convertAndPreview();
    return true;
}

void MainWindow::importGradientText(const std::shared_ptr<const ImportedText>& imported)
{
    const ImportedInput before{m_controls.inputPane->text(), colourState(), m_imported};
    // The window keeps its mixing: the ramp fitted for it.
    if (const std::optional<ColourRamp>& ramp = imported->ramp(colourState().mixing))
        useImportedRamp(*ramp);
    const ColourState colours = colourState();
    const ImportedInput after{imported->text, colours, ImportedColouring{imported, colours}};
    putImportedInput(after);
    m_history->record<ImportedInput>(
        tr("导入渐变文字", "history"), before, after,
        [this](const ImportedInput& state) { return putImportedInput(state); },
        m_controls.inputPane);
    m_controls.statusBar->showNote(
        tr("已导入渐变文字（%1）").arg(ImportedFormatCaption(*imported)));
}

void MainWindow::useImportedRamp(const ColourRamp& ramp)
{
    // The ramp becomes the style, ready to edit; the outputs keep the decoded colours themselves
    // until the text or the colouring changes (ImportedColouring::appliesTo).
    m_slots.setRamp(ramp);
    m_controls.styleList->setCurrentIndex(kRampStyle);
    m_slots.paint(kRampStyle);
    emit importedRampFits(ramp);
}

bool MainWindow::putImportedInput(const ImportedInput& state)
{
    m_imported = state.colouring;
    // The input's own undo starts afresh, as after Clear.
    m_controls.inputPane->setPlainText(state.text);
    m_controls.inputEncodingButton->inputReplaced();
    return putColourState(state.colours);
}

void MainWindow::showColourButtonMenu(ColourButton* button)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("colourButtonMenu"));
    QAction* choose = menu->addAction(tr("选择颜色…"));
    choose->setEnabled(button->isEnabled());
    connect(choose, &QAction::triggered, this,
            [this, target = QPointer<ColourButton>(button)] { chooseColour(target); });
    // The screen pick without a mouse: arrow keys move the pointer, Enter takes the colour.
    QAction* pick = menu->addAction(tr("从屏幕取色"));
    pick->setObjectName(QStringLiteral("pickFromScreen"));
    pick->setEnabled(button->isEnabled());
    connect(pick, &QAction::triggered, this, [this, target = QPointer<ColourButton>(button)] {
        if (target)
            pickFromScreen(target, StartKeyboardPick);
    });
    menu->addAction(m_history->undoAction());
    menu->addAction(m_history->redoAction());
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

} // namespace rainquill
