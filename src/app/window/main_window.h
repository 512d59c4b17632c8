#pragma once

#include "app/colours/colour_state.h"
#include "app/colours/colour_slots.h"
#include "app/jobs/conversion_controller.h"
#include "app/window/focus_chain.h"
#include "app/jobs/more_formats_controller.h"
#include "app/settings/settings_store.h"
#include "app/window/window_controls.h"
#include "app/window/window_history.h"
#include "app/window/window_import.h"
#include "app/window/window_presets.h"
#include "swatch/ramp.h"

#include <QAction>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace rainquill {

class PreviewCopyKeys;

// The main window: the controls of WindowControls, wired to the colour slots and the gradient
// swatch (ColourSlots), the conversions (ConversionController) and the settings (WindowSettings).
// Each handler is a short step over those. The presets see the window as PresetsWindow alone.
class MainWindow : public QWidget, private PresetsWindow
{
    Q_OBJECT
public:
    // Creates the controls, loads the settings and puts them into the window (first conversion
    // included). Settings that cannot be read start as on a first start; settingsProblem() says
    // which, for the start-up to tell once the window is shown.
    explicit MainWindow(QWidget* parent = nullptr);
    // The same with the settings from loadSettings (which gives what LoadSettings does), asked
    // for once the controls are made.
    explicit MainWindow(const std::function<LoadedSettings()>& loadSettings,
                        QWidget* parent = nullptr);
    // Ends a running screen pick and stops a running conversion.
    ~MainWindow() override;

    const WindowControls& controls() const override { return m_controls; }
    // The preview browser, made now if the window has not made it yet (it does once it is on
    // screen, so that the window shows before the browser engine is loaded). Null when the
    // preview module cannot be loaded; the preview page then says so.
    PreviewBrowser* previewView();
    // The "更多格式" tab's panel, made now if the window has not made it yet (it does once it is
    // on screen, or when the tab is chosen); its conversions start with it.
    MoreFormatsPanel* moreFormatsPanel();
    const SettingsProblem& settingsProblem() const { return m_settingsProblem; }
    // The presets menu and its steps: presets, reversing the colours, the mixing.
    WindowPresets& presets() { return *m_presets; }

    // The colour set shown: slots, background, style and mixing.
    ColourState colourState() const override;
    // The window's one history of changes, with the menus' Undo and Redo.
    WindowHistory& history() override { return *m_history; }
    // "导入渐变文字…" and the offer of a paste that is gradient text.
    WindowImport& gradientImport() { return *m_import; }

    // What tests and benchmarks look at and drive beneath the controls; the program itself never
    // uses it.
    class ForTests
    {
    public:
        const ColourSlots& colourSlots() const { return m_window.m_slots; }
        const Raster& swatch() const { return m_window.m_slots.swatch(); }
        ConversionController& conversions() const { return m_window.m_conversions; }
        MoreFormatsController& moreFormatConversions() const { return m_window.m_moreFormats; }
        // Whether a conversion is running on another thread.
        bool isConverting() const { return m_window.m_conversions.isConverting(); }
        // Whether typing has asked for a conversion that waits for a pause (convert while
        // typing).
        bool isAutoConvertPending() const { return m_window.m_autoConvertDelay.isActive(); }
        // The preview body of the last conversion; empty when its page was too large to make.
        QString previewBody() const
        {
            return m_window.m_conversions.lastOutputs().previewBody.toQString();
        }
        // The colour button the last screen pick started for.
        ColourButton* pickTarget() const { return m_window.m_pickTarget; }
        // The stop the last screen pick for the ramp started for; -1 when it started for a
        // button.
        int rampPickTarget() const { return m_window.m_rampPickTarget; }
        // A mouse press on a slot or background button, as the button reports it.
        void colourButtonPressed(ColourButton* button, Qt::MouseButton mouseButton) const
        {
            m_window.colourButtonPressed(button, mouseButton);
        }
        // Holds the colour in the button, as the chooser's answer does; repaints and converts
        // nothing.
        void setButtonColour(ColourButton* button, Colour colour) const
        {
            m_window.setButtonColour(button, colour);
        }
        // Hands a conversion's preview page to the view, or says why there is none.
        void showPreview(const ConversionOutputs& outputs) const { m_window.showPreview(outputs); }
        // Writes the settings now, as closing the window does.
        void saveSettings() const { m_window.saveSettings(); }

    private:
        friend class MainWindow;
        explicit ForTests(MainWindow& window) : m_window(window) {}
        MainWindow& m_window;
    };
    ForTests forTests() { return ForTests(*this); }

signals:
    // An imported text's colours are given within the fitting's tolerance by this ramp of at most
    // 16 stops.
    void importedRampFits(const rainquill::ColourRamp& ramp);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget& widget() override { return *this; }
    void saveSettings();
    void showAbout();
    void showOutputPage(int tab);
    // A mouse press on a slot or background button: the right button picks from the screen.
    void colourButtonPressed(ColourButton* button, Qt::MouseButton mouseButton);
    // Holds the colour in the button; repaints and converts nothing.
    void setButtonColour(ColourButton* button, Colour colour);
    // Hands the conversion's preview page to the view, or says why there is none.
    void showPreview(const ConversionOutputs& outputs);
    void openBlankPreview();
    // The style chosen: enable its slots, repaint, convert.
    void styleChanged() override;
    // A click on a slot or background button: the colour chooser, then repaint and convert.
    void chooseColour(ColourButton* button);
    void convertAndPreview() override;
    // Copies the pane shown; on the preview's tab, the converted text as rich text and plain.
    void copyShownPane();
    void copyPreview();
    void clearInput();
    // Keeps the change from the colour set `before` to the one shown in the window's history,
    // under the name the menus show.
    void recordColourChange(const ColourState& before, const QString& what) override;
    // The same; changes one after the other with the same `mergeId` are one (see
    // WindowHistory::record).
    void recordColourChange(const ColourState& before, const QString& what, int mergeId);
    // The style of the seven kept beside the ramp: the one a release without ramps shows, the
    // last chosen before the ramp (or as loaded).
    int styleBesideRamp() const override { return m_settings.selectStyle; }
    void setStyleBesideRamp(int style) override { m_settings.selectStyle = style; }
    // The menu of a slot or background button, for its keyboard menu.
    void showColourButtonMenu(ColourButton* button);
    // Gradient text read back, as one change in the history: the input takes its plain text and
    // the outputs its colours, until the text or the colouring (style, colours, mixing, ramp)
    // changes. Says in the status bar which format it was read as.
    void importGradientText(const std::shared_ptr<const ImportedText>& imported);

    // The colour ramp's commands (window_ramp.cpp): each changes the ramp, keeps the change in the
    // history, repaints and converts.
    // The colour chooser for the stop at index, as for a slot button.
    void chooseRampColour(int index);
    // A screen pick for the stop at index, as a right press on a slot button starts, or with
    // `start` (StartKeyboardPick from the stop's menu).
    void pickRampColour(int index);
    void pickRampColour(int index, bool (*start)(QWidget*, std::function<void(Colour)>));
    void spreadRampEvenly();
    void randomRampColours();
    void setRampDown(bool down);
    // The menu of the ramp's stop at index, for its keyboard menu.
    void showRampMenu(int index);

    void wireEvents();
    void makePreviewView();
    void makeMoreFormatsPanel();
    void showPreviewUnavailable(const QString& problem);
    void wireMoreFormats();
    void wireRamp();
    // Keeps an edit of the ramp made from `before`, repaints and converts.
    void rampEdited(const ColourRamp& before, const QString& what);
    // Shows the ramp's editor in the slot buttons' place while the ramp is the style.
    void showRampEditor(bool shown);
    void applyMoreFormats();
    StoredSettings currentSettings() const;
    void startOwnCustomColours();
    void applyPickedColour(ColourButton* target, Colour colour);
    // Starts a screen pick for `button` with `start` (StartPick or StartKeyboardPick).
    void pickFromScreen(ColourButton* button,
                        bool (*start)(QWidget*, std::function<void(Colour)>));
    ConversionRequest conversionRequest() const;
    void showTexts(const ConversionOutputs& outputs);
    void showCount(TextPane* pane, int panel);
    // Says in the status bar what Copy put on the clipboard: so many characters, or nothing.
    void tellCopied(qsizetype length);
    void setBusy(bool busy);
    void holdRacingControls(bool hold);
    // Put the colour set or the input's text back (undo and redo), repaint and convert.
    bool putColourState(const ColourState& state);
    bool putInputText(const QString& text);
    bool putImportedInput(const ImportedInput& state);
    // The ramp an imported text's colours fit.
    void useImportedRamp(const ColourRamp& ramp);
    // Keeps a change of the input's text made by the window (Clear, a dropped file).
    void recordInputChange(const QString& before, const QString& what);

    WindowControls m_controls;
    ColourSlots m_slots;
    FocusChain m_focusChain;
    ConversionController m_conversions;
    MoreFormatsController m_moreFormats;
    StoredSettings m_settings; // as loaded, for what the window does not hold in its controls
    SettingsProblem m_settingsProblem;
    QPointer<ColourButton> m_pickTarget;
    int m_rampPickTarget = -1;
    WindowHistory* m_history = nullptr;
    int m_styleShown = -1; // the style the swatch was last painted for
    bool m_previewViewAsked = false;
    bool m_previewUnavailable = false; // the preview module could not be loaded
    QTimer m_autoConvertDelay; // the pause in typing after which the outputs follow
    // What to show once the browser is there: a preview, then maybe the blank page.
    std::optional<ConversionOutputs> m_pendingPreview;
    bool m_blankAfterPending = false;
    QList<QColor> m_foundCustomColours;
    QList<QPair<QPointer<QWidget>, bool>> m_heldControls; // with their enabled state before
    QPointer<QWidget> m_focusBeforeHold;
    std::unique_ptr<WindowPresets> m_presets;
    std::unique_ptr<WindowImport> m_import;
    ImportedColouring m_imported;
    PreviewCopyKeys* m_previewCopyKeys = nullptr;
};

} // namespace rainquill
