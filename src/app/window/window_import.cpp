#include "app/window/window_import.h"

#include "app/window/import_dialog.h"
#include "app/window/text_file.h"
#include "app/window/window_controls.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace rainquill {

bool ImportedColouring::appliesTo(const QString& text, const ColourState& colourSet) const
{
    if (!imported || text != imported->text)
        return false;
    // Any change of the colouring ends it: the slot colours, the style, the mixing, the ramp's
    // stops and direction. The background only colours the preview's page.
    ColourState compared = colourSet;
    compared.background = colours.background;
    return compared == colours;
}

WindowImport::WindowImport(QWidget& window, const WindowControls& controls, QMenu* presetsMenu)
    : QObject(&window), m_window(window), m_controls(controls)
{
    m_action = new QAction(tr("导入渐变文字…"), &window);
    m_action->setObjectName(QStringLiteral("importGradientAction"));
    connect(m_action, &QAction::triggered, this, &WindowImport::askToImport);

    const WindowControls& c = controls;
    c.inputPane->setContextActions({m_action});
    // In the presets menu beside the import of presets.
    const QList<QAction*> actions = presetsMenu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (actions[i]->objectName() == QLatin1String("importPresetsAction")) {
            presetsMenu->insertAction(i + 1 < actions.size() ? actions[i + 1] : nullptr, m_action);
            break;
        }
    }

    connect(c.inputPane, &TextPane::pasted, this, &WindowImport::pasted);
    connect(c.inputPane, &QPlainTextEdit::textChanged, this, &WindowImport::inputChanged);
    connect(&m_pasteReader, &GradientDecoder::decoded, this, &WindowImport::pasteRead);
    connect(c.statusBar, &StatusBar::offerTaken, this, &WindowImport::takeOffer);
}

WindowImport::~WindowImport()
{
    delete m_dialog;
}

void WindowImport::askToImport()
{
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    m_dialog = new ImportDialog(&m_window, LegacyTextEncoding());
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_dialog, &QDialog::accepted, this, [this] {
        if (m_dialog && m_dialog->imported())
            emit imported(m_dialog->imported());
    });
    m_dialog->open();
}

void WindowImport::pasted(const QString& text)
{
    // The paste's own change of the input has been seen by now.
    m_pasteCurrent = true;
    m_pasteReader.decodePaste(text, m_controls.inputPane->text());
}

void WindowImport::inputChanged()
{
    // The offer stands for the input as the paste left it.
    m_pasteCurrent = false;
    m_offered.reset();
    m_pasteReader.cancel();
    m_controls.statusBar->hideOffer();
}

void WindowImport::pasteRead(const std::shared_ptr<const ImportedText>& imported)
{
    if (!m_pasteCurrent || !imported->found())
        return;
    m_offered = imported;
    m_controls.statusBar->showOffer(
        tr("粘贴的是渐变文字（%1）").arg(ImportedFormatCaption(*imported)), tr("导入"));
}

void WindowImport::takeOffer()
{
    const std::shared_ptr<const ImportedText> offered = std::exchange(m_offered, nullptr);
    const bool fromKeyboard = m_controls.statusBar->offerButton()->hasFocus();
    m_controls.statusBar->hideOffer();
    // Taken from the keyboard: back to the text the offer was about.
    if (fromKeyboard)
        m_controls.inputPane->setFocus(Qt::OtherFocusReason);
    if (offered)
        emit imported(offered);
}

} // namespace rainquill
