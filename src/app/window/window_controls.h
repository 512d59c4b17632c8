#pragma once

#include "app/colours/colour_button.h"
#include "app/colours/ramp_editor.h"
#include "app/window/more_formats_panel.h"
#include "app/preview/preview_browser.h"
#include "app/window/status_bar.h"
#include "app/window/text_pane.h"

#include <QCoreApplication>

#include <array>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QWidget;

namespace rainquill {

class InputEncodingButton;

// The main window's controls, built into the window at fixed places and sizes, with their captions:
// style list, gradient swatch and colour buttons on the left, the input and the command bar on the
// right, the preview and the three markups over their tabs below, counters at the bottom. The
// controls belong to the window; this only names them.
class WindowControls
{
    Q_DECLARE_TR_FUNCTIONS(rainquill::MainWindow)

public:
    // The output pages, in tab order.
    enum Page { PreviewPage = 0, BbCodePage, BbCodeHashPage, HtmlPage, MoreFormatsPage };
    // The status bar panels that show counts.
    enum CounterPanel {
        InputCount = 1,
        BbCodeCount = 3,
        BbCodeHashCount = 4,
        HtmlCount = 6,
    };

    explicit WindowControls(QWidget* window);

    // The colour button of slot n (1 to 6).
    ColourButton* slotButton(int slot) const { return slotButtons.at(std::size_t(slot - 1)); }
    // The markup pane of an output page; none for the preview, nor for the "更多格式" page before
    // its panel is made.
    TextPane* markupPane(int page) const;
    // The colour chooser, made the first time it is asked for: it takes a good part of the time
    // the window takes to make, and the window shows sooner without it.
    QColorDialog* colourDialog() const;
    // Makes the "更多格式" page's panel (moreFormatsPanel) the first time; the window does once it
    // is on screen (MainWindow::moreFormatsPanel()).
    MoreFormatsPanel* addMoreFormatsPanel();

    QFrame* topBand;     // the upper band: style column and input side
    QFrame* styleColumn; // style list, swatch and the six slot buttons
    QLabel* swatchView;  // shows the gradient swatch
    QComboBox* styleList;
    QLabel* styleListLabel; // names the style list for screen readers; not shown
    QToolButton* presetsButton; // opens the presets menu, under the colour buttons
    std::array<ColourButton*, 6> slotButtons;
    // In the slot buttons' place while the colour ramp is the style: the ramp's editor over a row
    // of its commands.
    QWidget* rampPanel;
    RampEditor* rampEditor;
    QToolButton* rampSpreadButton;
    QToolButton* rampReverseButton;
    QToolButton* rampRandomButton;
    QToolButton* rampDownButton; // checked while the ramp runs down the lines
    QFrame* inputSide; // the input pane over the command bar
    TextPane* inputPane;
    QFrame* commandBar;
    ColourButton* backgroundButton; // the preview's background colour
    QPushButton* convertButton;
    QPushButton* copyButton;
    QPushButton* clearButton;
    QWidget* aboutPanel; // holds the heart at the command bar's right end
    QToolButton* aboutButton;
    QFrame* outputArea; // the output pages over their tabs
    QStackedWidget* outputPages;
    QWidget* previewHolder;   // the preview page, which holds the preview browser once made
    PreviewBrowser* previewView; // none until the window makes it (MainWindow::previewView())
    TextPane* bbcodePane;
    TextPane* bbcodeHashPane;
    TextPane* htmlPane;
    QWidget* moreFormatsPage;                  // holds the panel once made
    MoreFormatsPanel* moreFormatsPanel = nullptr; // none until the window makes it
    QTabBar* outputTabs;
    QCheckBox* autoConvertBox; // at the tab row's right end
    StatusBar* statusBar;
    InputEncodingButton* inputEncodingButton; // at the status bar's right end once a file is read

private:
    QWidget* m_window;
    mutable QColorDialog* m_colourDialog = nullptr;
};

} // namespace rainquill
