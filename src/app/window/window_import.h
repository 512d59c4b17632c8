#pragma once

#include "app/colours/colour_state.h"
#include "app/jobs/gradient_import.h"
#include "app/window/import_dialog.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class QMenu;

namespace rainquill {

class WindowControls;

// Gradient text the window has imported, and the colour set it was imported under: while the
// input holds its text and the colour set is that one (slots, style, mixing and ramp; the
// background aside), the outputs take its colours.
struct ImportedColouring
{
    std::shared_ptr<const ImportedText> imported; // null: none
    ColourState colours;

    // Whether the outputs of the text take the imported colours under the colour set.
    bool appliesTo(const QString& text, const ColourState& colourSet) const;
    bool operator==(const ImportedColouring& other) const
    {
        return imported == other.imported && colours == other.colours;
    }
};

// What an import changes, and its undo puts back: the input's text, the colour set and the
// imported colours.
struct ImportedInput
{
    QString text;
    ColourState colours;
    ImportedColouring colouring;

    bool operator==(const ImportedInput& other) const
    {
        return text == other.text && colours == other.colours && colouring == other.colouring;
    }
};

// Bringing gradient text back into the window: "导入渐变文字…" in the input's context menu and in
// the presets menu opens the import dialog, and a paste into the input that reads as gradient text
// is offered for import in the status bar (read on another thread, so a long paste holds nothing
// up; the paste stays as pasted unless the offer is taken). Either hands the text on as
// imported(), for the window to take in.
class WindowImport : public QObject
{
    Q_OBJECT
public:
    // The action goes into the input's context menu and into the presets menu after its import
    // of presets; the dialog stands over the window.
    WindowImport(QWidget& window, const WindowControls& controls, QMenu* presetsMenu);
    ~WindowImport() override;

    QAction* importAction() const { return m_action; }
    // Opens the import dialog (not waiting for it), or brings the open one forward.
    void askToImport();
    // The import dialog while it is open.
    ImportDialog* dialog() const { return m_dialog; }
    // Whether a paste is being read to see whether it is gradient text.
    bool isReadingPaste() const { return m_pasteReader.isDecoding(); }

signals:
    // Gradient text read from the dialog or from a paste whose offer was taken.
    void imported(const std::shared_ptr<const ImportedText>& text);

private:
    void pasted(const QString& text);
    void pasteRead(const std::shared_ptr<const ImportedText>& imported);
    void inputChanged();
    void takeOffer();

    QWidget& m_window;
    const WindowControls& m_controls;
    QAction* m_action = nullptr;
    QPointer<ImportDialog> m_dialog;
    // The paste offered for import, while the input holds the text it was pasted into.
    std::shared_ptr<const ImportedText> m_offered;
    bool m_pasteCurrent = false; // the input is as the last paste left it
    GradientDecoder m_pasteReader;
};

} // namespace rainquill
