#pragma once

#include "presets/preset_store.h"
#include "swatch/mix.h"

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QStringList>

class QAction;
class QMenu;

namespace rainquill {

class ColourSlots;
class MainWindow;

// The window's presets menu, opened by the presets button beside the swatch and by the swatch's
// context menu: the presets to apply (built-ins first), saving the colour set as a preset,
// renaming, deleting, exporting and importing, reversing the colours, and the choice of mixing. The
// steps below are what the menu's actions do once their dialogs are answered; a step that fails
// throws RainquillError with what the user is told, and the menu shows it.
class WindowPresets : public QObject
{
    Q_OBJECT
public:
    // Loads the presets file; one that cannot be read is told once, when the event loop runs.
    WindowPresets(MainWindow& window, ColourSlots& colourSlots);

    QMenu* menu() const { return m_menu; }
    const PresetStore& store() const { return m_store; }

    // The window's colour set under the name: the six slot colours, the style and the background.
    Preset currentColourSet(const QString& name) const;
    // A style change plus colour changes: the preset's colours, background and style go into the
    // window, then its slots are enabled, the swatch repainted and the text converted.
    void apply(const Preset& preset);
    // The window's colour set saved as a new preset, or over the saved preset of that name.
    void saveAs(const QString& name);
    void replace(const QString& name);
    void rename(const QString& from, const QString& to);
    void remove(const QString& name);
    // Presets (saved names or built-ins' ids; none named: every saved one) to a file to share.
    void exportTo(const QString& path, const QStringList& names);
    // The presets of a file added to the saved ones; the names they were saved under.
    QStringList importFrom(const QString& path);

    // Turns the current style's gradient round (its colours in reverse order), repaints, converts.
    void reverseColours();
    // Repaints and converts with the new mixing; the same mixing changes nothing.
    void setMixing(Mixing mixing);
    Mixing mixing() const;

private:
    void buildMenu();
    void listPresets();
    QAction* addPresetAction(QMenu* menu, const Preset& preset);
    void showMenu(const QPoint& globalPos);
    // Keeps the change from the saved presets `before` to those saved now in the window's history.
    void recordPresetsChange(const QList<Preset>& before, const QString& what);
    bool putSavedPresets(const QList<Preset>& saved);
    void setHeld(bool held);

    // The actions' dialogs.
    void askToSave();
    void askToRename(const QString& name);
    void askToRemove(const QString& name);
    void askToExport(const QStringList& names, const QString& suggestedName);
    void askToImport();
    QString fileFolder() const;
    static QString fileFilter();

    // What the user is told of a failed step; `subject` is the preset's name or the file's path.
    static QString problemText(PresetError error, const QString& subject,
                               const PresetFileProblem& problem);
    // Throws RainquillError for an error: about the preset of that name, or the file at path.
    void check(PresetError error, const QString& name, const QString& path) const;
    // Runs a step and shows the message of a RainquillError it throws.
    template <typename Step> void telling(Step step);
    void tell(QMessageBox::Icon icon, const QString& text, const QString& detail = QString()) const;
    void tellLoadProblem();

    MainWindow& m_window;
    ColourSlots& m_slots;
    PresetStore m_store;
    QMenu* m_menu = nullptr;         // the window's, which outlives this
    QList<QAction*> m_presetActions; // and their separators, rebuilt when the presets change
    QAction* m_listEnd = nullptr;
    QMenu* m_renameMenu = nullptr;
    QMenu* m_removeMenu = nullptr;
    QMenu* m_exportMenu = nullptr;
    QAction* m_reverseAction = nullptr;
    QAction* m_standardMixing = nullptr;
    QAction* m_oklabMixing = nullptr;
    QString m_lastFolder; // of the last file exported or imported
};

} // namespace rainquill
