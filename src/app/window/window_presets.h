#pragma once

#include "app/colours/colour_state.h"
#include "app/settings/rainquill_error.h"
#include "app/window/exception_box.h"
#include "presets/preset_store.h"
#include "swatch/mix.h"

#include <QIcon>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;
class QMenu;

namespace rainquill {

class ColourSlots;
class PresetsManager;
class WindowControls;
class WindowHistory;

// What the presets need of the window they serve: its widget (the menu's parent, what the dialogs
// stand over), its controls and history, and its colour set with the steps that follow a change.
class PresetsWindow
{
public:
    virtual QWidget& widget() = 0;
    virtual const WindowControls& controls() const = 0;
    virtual WindowHistory& history() = 0;
    // The colour set shown: slots, background, style and mixing.
    virtual ColourState colourState() const = 0;
    // Keeps the change from the colour set `before` to the one shown in the window's history.
    virtual void recordColourChange(const ColourState& before, const QString& what) = 0;
    // The style chosen: enables its slots, repaints, converts.
    virtual void styleChanged() = 0;
    virtual void convertAndPreview() = 0;
    // The style of the seven kept beside the ramp (a preset with a ramp keeps one too).
    virtual int styleBesideRamp() const = 0;
    virtual void setStyleBesideRamp(int style) = 0;

protected:
    ~PresetsWindow() = default;
};

// The window's presets: the menu opened by the presets button under the colour buttons and by the
// swatch's context menu (the presets to apply, built-ins first and as many saved ones as a screen
// shows, each with a strip of its colours; saving the colour set as a preset, the presets manager,
// importing; reversing the colours and the choice of mixing), and the presets manager for all of
// them. The steps below are what the menu's and the manager's actions do once their dialogs are
// answered; a step that fails throws RainquillError with what the user is told, and the menu or
// the manager shows it, as it shows whatever else a step throws (no memory, say). Every step that
// changes the saved presets emits presetsChanged and goes into the window's history as one change,
// as do the colour changes the steps make.
class WindowPresets : public QObject
{
    Q_OBJECT
public:
    // Loads the presets file; one that cannot be read is told once, when the event loop runs.
    WindowPresets(PresetsWindow& window, ColourSlots& colourSlots);
    ~WindowPresets() override;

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
    // Deletes the saved presets of those names at once.
    void remove(const QStringList& names);
    // Moves the saved presets of those names to stand before the saved one at `before` (its
    // index among the saved presets; their number: to the end), keeping their order.
    void move(const QStringList& names, int before);
    // Presets (saved names or built-ins' ids; none named: every saved one) to a file to share.
    void exportTo(const QString& path, const QStringList& names);
    // The presets of a file added to the saved ones, at most kPresetImportLimit of them.
    PresetImport importFrom(const QString& path);

    // Turns the current style's gradient round (its colours in reverse order), repaints, converts.
    void reverseColours();
    // The menu waits while a long conversion runs, as the style list and the colour buttons do.
    void setHeld(bool held);
    // Repaints and converts with the new mixing; the same mixing changes nothing.
    void setMixing(Mixing mixing);
    Mixing mixing() const;

    // A preset's colours as a strip: the slots its style uses, in order (all six for no style).
    static QIcon colourStrip(const Preset& preset, QSize size, qreal devicePixelRatio);
    // How many saved presets the menu lists now; the others are in the manager.
    int savedPresetsListed() const { return m_savedListed; }

    // The presets manager, made the first time (it is not shown).
    PresetsManager& manager();
    void showManager();

    // The dialogs of the menu's and the manager's actions.
    // The file dialogs and the messages stand over `over` (the window when none).
    void askToSave();
    void askToImport(QWidget* over = nullptr);
    void askToExport(const QStringList& names, const QString& suggestedName,
                     QWidget* over = nullptr);
    // The text of the message an import ends with, and its details (what was left out).
    static QString importSummary(const PresetImport& done);
    static QString importDetails(const PresetImport& done);

    // Runs a step and shows the message of whatever it throws (a RainquillError's, any other
    // std::exception's what()) over `over` (the window when none): nothing a step throws unwinds
    // through Qt's event dispatch.
    template <typename Step> void telling(Step step, QWidget* over = nullptr);
    void tell(QMessageBox::Icon icon, const QString& text, const QString& detail = QString(),
              QWidget* over = nullptr) const;

signals:
    void presetsChanged();

private:
    void buildMenu();
    void listPresets();
    int menuRoom() const;
    QAction* addPresetAction(const Preset& preset, QAction* before);
    void showMenu(const QPoint& globalPos);
    // Puts the saved presets back as they were, for the window's history.
    bool putSavedPresets(const QList<Preset>& saved);
    // After a change from the saved presets `before` to those saved now: lists them again, emits
    // presetsChanged and keeps the change, under `what`, in the window's history.
    void changed(const QList<Preset>& before, const QString& what);
    QString firstNotSaved(const QStringList& names) const;

    QString fileFolder() const;
    static QString fileFilter();

    // What the user is told of a failed step; `subject` is the preset's name or the file's path.
    static QString problemText(PresetError error, const QString& subject,
                               const PresetFileProblem& problem);
    // Throws RainquillError for an error: about the preset of that name, or the file at path.
    void check(PresetError error, const QString& name, const QString& path) const;
    void tellLoadProblem();

    PresetsWindow& m_window;
    ColourSlots& m_slots;
    PresetStore m_store;
    QMenu* m_menu = nullptr;         // the window's, which outlives this
    QList<QAction*> m_presetActions; // and their separators, rebuilt when the presets change
    QAction* m_listEnd = nullptr;
    QAction* m_reverseAction = nullptr;
    QAction* m_standardMixing = nullptr;
    QAction* m_oklabMixing = nullptr;
    int m_savedListed = 0;
    int m_listedRoom = -1; // the room the list was made for
    QString m_lastFolder;  // of the last file exported or imported
    QPointer<PresetsManager> m_manager;
};

template <typename Step> void WindowPresets::telling(Step step, QWidget* over)
{
    try {
        step();
    } catch (...) {
        tell(QMessageBox::Warning, CurrentExceptionMessage(), QString(), over);
    }
}

} // namespace rainquill
