#pragma once

#include "app/colour_button.h"
#include "app/preview_view.h"
#include "app/settings_store.h"
#include "app/status_bar.h"
#include "app/text_pane.h"
#include "app/window_conversion.h"
#include "swatch/catalogue.h"
#include "swatch/raster.h"
#include "swatch/renderers.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QColorDialog;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QThread;
class QToolButton;

namespace rainquill {

// The main window: style list, gradient swatch and colour buttons on the left, the input and the
// command bar on the right, the preview and the three markups below, counters at the bottom.
// The window holds its state in its controls: the style in styleList, the colours in the colour
// buttons, the gradient in the swatch shown by swatchView, the texts in the panes.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    // Creates the controls, loads the settings and puts them into the window (first conversion
    // included). Throws RainquillError when a stored setting cannot be read.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The controls; each widget also carries its name as objectName.
    QColorDialog* colourDialog;
    QFrame* topBand;     // the upper band: style column and input side
    QFrame* styleColumn; // style list, swatch and the six slot buttons
    QLabel* swatchView;  // shows the gradient swatch
    QComboBox* styleList;
    QFrame* inputSide; // the input pane over the command bar
    QFrame* commandBar;
    ColourButton* backgroundButton; // the preview's background colour
    QPushButton* convertButton;
    QPushButton* copyButton;
    QPushButton* clearButton;
    QWidget* aboutPanel; // holds the heart at the command bar's right end
    QToolButton* aboutButton;
    QFrame* outputArea; // the output pages over their tabs
    QStackedWidget* outputPages;
    QTabBar* outputTabs;
    PreviewView* previewView;
    TextPane* previewBodyText; // the preview body of the last conversion; never shown
    TextPane* inputPane;
    TextPane* bbcodePane;
    TextPane* bbcodeHashPane;
    TextPane* htmlPane;
    StatusBar* statusBar;

    // Event handlers.
    void openBlankPreview();
    void saveSettings();
    void styleChanged();
    // A click on a slot or background button: the colour chooser, then repaint and convert.
    void chooseColour(ColourButton* button);
    // A mouse press on a slot or background button: the right button picks from the screen.
    void colourButtonPressed(ColourButton* button, Qt::MouseButton mouseButton);
    void convertAndPreview();
    void copyShownPane();
    void clearInput();
    void showAbout();
    void showOutputPage(int tab);

    // Paints the colour into the button's glyph; repaints and converts nothing.
    void setButtonColour(ColourButton* button, Colour colour);
    // Repaints the swatch for the selected style (nothing when none is selected).
    void paintSelectedStyle();

    // Hands the conversion's preview page to the view, or says why there is none.
    void showPreview(const ConversionOutputs& outputs);

    // Whether a conversion is running on another thread.
    bool isConverting() const { return m_conversionThread != nullptr; }

    const Raster& swatch() const { return m_swatch; }
    ColourButton* pickTarget() const { return m_pickTarget; }
    // The colour button of slot n (1 to 6).
    ColourButton* slotButton(int slot) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void createControls();
    // The controls that take the focus, in the order Tab visits them.
    std::vector<QWidget*> focusChain() const;
    void wireEvents();
    void startOwnCustomColours();
    void applyStoredSettings(const StoredSettings& stored);
    SlotColours slotColours() const;
    void showSwatch();
    void showCount(TextPane* pane, int panel);
    ConversionRequest conversionRequest() const;
    // The panes' texts, the counters' numbers and the preview.
    void showConversion(const ConversionOutputs& outputs);
    void showTexts(const ConversionOutputs& outputs);
    // A conversion on another thread has started its page; the rest of it and the panes' texts
    // are still coming.
    void previewStarted(const ConversionOutputs& outputs);
    struct ConversionOutcome;
    void conversionFinished(const ConversionOutcome& outcome);
    void holdRacingControls(bool hold);
    void showBusy();

    std::array<ColourButton*, 6> m_slotButtons{};
    ColourButton* m_pickTarget = nullptr;
    Raster m_swatch{kSwatchSide, kSwatchSide};
    QList<QColor> m_foundCustomColours;
    QThread* m_conversionThread = nullptr;
    bool m_convertAgain = false; // asked for while a conversion ran
    bool m_previewShown = false; // the running conversion's page went to the view already
    QTimer m_busyDelay;
    bool m_busyShown = false;
    QList<QPair<QPointer<QWidget>, bool>> m_heldControls; // with their enabled state before
    QPointer<QWidget> m_focusBeforeHold;
};

} // namespace rainquill
