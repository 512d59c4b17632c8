#pragma once

#include "picker/pick_backend.h"
#include "swatch/colour.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace rainquill {

// The small window of a screen pick: it follows the pointer with its top-left corner and shows
// the colour under the pointer and its code. One is made for every pick and frees itself at the
// pick's end.
class EyedropperWindow : public QWidget
{
    Q_OBJECT
public:
    using Apply = std::function<void(Colour)>;

    // The running pick's window; none between picks.
    static EyedropperWindow* current();

    // Starts a pick for `mainWindow` (see StartPick and StartKeyboardPick); does nothing while
    // one is running. `buttonHeld`: started by a right press whose release takes the colour.
    static void start(QWidget* mainWindow, Apply apply, bool buttonHeld = true);
    // Ends the running pick because its main window is closing (see AbandonPick). False when no
    // pick was running.
    static bool abandonCurrent();

    // The colour the last tick showed; none before the first tick.
    std::optional<Colour> shownColour() const { return m_shown; }

    ~EyedropperWindow() override;

public slots:
    void sampleUnderPointer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    EyedropperWindow(std::unique_ptr<PickBackend> backend, QWidget* mainWindow, Apply apply);

    void setUp();
    void startSampling();
    void stopSampling();
    void restorePointer();

    bool installMonitor();
    void followPointer(const QPointF& globalPos);
    void rightReleased(const QPointF& globalPos);
    void cancel();
    void finish(std::optional<Colour> picked);
    static void failToHook(QPointer<EyedropperWindow> window);

    QTimer* m_sampleTimer = nullptr;
    QRect m_firstSampleRect;
    Colour m_firstSampleColour = kBlack;

    std::unique_ptr<PickBackend> m_backend;
    QPointer<QWidget> m_mainWindow;
    Apply m_apply;
    std::optional<Colour> m_shown;
    bool m_ended = false;
    // Set when the main window closed during the pick; outlives the window, since the window may
    // go while the end of the pick still runs.
    std::shared_ptr<bool> m_mainWindowClosed = std::make_shared<bool>(false);
    bool m_pointerHidden = false;
};

// The code shown over a colour c: RRGGBB, as every colour code in the program is written.
QString codeText(Colour c);
// The colour of the code text over c: black or white, whichever stands out more.
Colour codeTextColour(Colour c);

} // namespace rainquill
