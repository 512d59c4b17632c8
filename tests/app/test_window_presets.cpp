/*
 * Tests the window's presets feature through Qt Test: the presets menu and where it opens, the
 * manager dialog, saving, renaming, deleting, importing and exporting preset files, reversing
 * colours and the mixing mode. Each test opens a MainWindow through WindowFixture over a fresh
 * store folder made in init(). It drives the window by menu actions, keys or direct WindowPresets
 * calls, then checks the slots, the painted swatch, the BB Code pane and the presets file as
 * reloaded from disk. Modal dialogs are answered by a DialogAnswers object, which must be made
 * before the step that opens them. Expected results are rebuilt apart from the window: painted()
 * repaints a swatch, engineBbCode() reruns the conversion and storedPresets() rereads the file.
 */
#include "app/window/main_window.h"
#include "app/settings/rainquill_error.h"
#include "app/window/presets_manager.h"
#include "app/window/window_presets.h"
#include "app_test_support.h"
#include "markup/colour_text.h"
#include "markup/conversion.h"
#include "markup/lines.h"
#include "presets/settings_schema.h"
#include "swatch/style_slots.h"

#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>

using namespace rainquill;

namespace {

// Slot colours that give every style a visible gradient, and the style of six colours.
const SlotColours kColourful{255, 65280, 16711680, 65535, 16777215, 8388736};
// The settings text most tests open with: the same six colours as kColourful and SelectStyle=6, so
// the window starts on the six-colour style with every slot in use. mixingComesBackAfterARestart
// compares the store after a restart with these exact bytes, so any key added here changes what
// that test expects.
const QByteArray kColourfulStore = "[General]\nColor1=255\nColor2=65280\nColor3=16711680\n"
                                   "Color4=65535\nColor5=16777215\nColor6=8388736\n"
                                   "SelectStyle=6\n";

// Sets the index first so the list shows the style, then emits activated() by hand. QComboBox
// emits activated() only on user interaction, so setCurrentIndex alone would not run the path a
// pick from the list runs.
void chooseStyle(MainWindow& window, int index)
{
    window.controls().styleList->setCurrentIndex(index);
    emit window.controls().styleList->activated(index);
}

// Slot n goes to index n - 1, so the result compares directly with Preset::colours and kColourful.
SlotColours slotColours(const MainWindow& window)
{
    SlotColours colours{};
    for (int slot = 1; slot <= 6; ++slot)
        colours[std::size_t(slot - 1)] = window.controls().slotButton(slot)->colour();
    return colours;
}

// The 1-based numbers of the enabled slot buttons, ascending, in the same form usedSlots(style)
// returns, so the two can be compared with QCOMPARE.
std::vector<int> enabledSlots(const MainWindow& window)
{
    std::vector<int> enabled;
    for (int slot = 1; slot <= 6; ++slot) {
        if (window.controls().slotButton(slot)->isEnabled())
            enabled.push_back(slot);
    }
    return enabled;
}

// A fresh kSwatchSide square raster painted with the given style, colours and mixing. An equal
// window swatch shows the window repainted with exactly these inputs and nothing left over from
// before.
Raster painted(int style, const SlotColours& colours, Mixing mixing = Mixing::Standard)
{
    Raster swatch(kSwatchSide, kSwatchSide);
    paintStyle(style, swatch, colours, mixing);
    return swatch;
}

// The BB Code the engine writes for the input from the window's swatch.
QString engineBbCode(MainWindow& window, const QString& input)
{
    // Converts with the style list's current index and the window's own swatch. The BB Code pane
    // equals this only if the window converted again after its last colour or style change.
    return QString::fromStdU16String(convert(splitLines(input.toStdU16String()),
                                             window.controls().styleList->currentIndex(),
                                             window.forTests().swatch())
                                         .bbCode);
}

QAction* menuAction(MainWindow& window, const char* name)
{
    // findChild searches the menu's children by object name, so it can return an action that is
    // not in the menu's current list. Tests that need it shown also check
    // menu()->actions().contains.
    return window.presets().menu()->findChild<QAction*>(QLatin1String(name));
}

// The menu's item that applies the preset of that name (a built-in's id).
QAction* presetItem(MainWindow& window, const QString& name)
{
    // Preset items are told apart by their data string, which holds the saved name or a built-in's
    // id. Separators are skipped. A null result is how tests prove that a preset has left the
    // menu.
    for (QAction* action : window.presets().menu()->actions()) {
        if (!action->isSeparator() && action->data().toString() == name)
            return action;
    }
    return nullptr;
}

// Separators become "-", so expected lists write section breaks as "-". Texts keep the menu's
// ampersand escaping: a name with "&" appears doubled, as in savedPresetsThroughTheWindow.
QStringList itemTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Names in the store's saved order, which the manager's reordering must also change.
QStringList savedNames(const PresetStore& store)
{
    QStringList names;
    for (const Preset& preset : store.savedPresets())
        names << preset.name;
    return names;
}

// The presets file as the next run finds it.
PresetStore storedPresets()
{
    // A new store loaded from disk, apart from the window's store in memory, so a test sees what
    // was actually written. LeaveAlone is the load mode these reads use; the window's own start in
    // unreadablePresetsFileIsToldOnce is where a bad file gets moved aside.
    PresetStore store;
    store.load(PresetStore::BadFile::LeaveAlone);
    return store;
}

// Answers the dialogs the window opens while it lives: a name dialog with `name`, a question with
// `answer`; notes the text of every message box and clicks its OK.
class DialogAnswers : public QObject
{
public:
    // Polls every 10 ms instead of waiting for one dialog. A modal exec() runs a nested event loop
    // in which this timer still fires, so one object answers any number of dialogs while it lives.
    // It must exist before the step that opens a dialog, or that step blocks.
    DialogAnswers()
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            // Only the active modal widget is looked at, so a dialog that is not modal is left
            // open.
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                // Records the file name the dialog proposed before it is overwritten with
                // fileName; tests read `suggested` to check the export name offered.
                suggested << QFileInfo(files->selectedFiles().value(0)).fileName();
                files->selectFile(fileName);
                // Accepted as its Open or Save button does (accept() is not public).
                QMetaObject::invokeMethod(files, "accept");
            } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
                // `name` is empty unless a test sets it, so a name dialog is then accepted with
                // empty text.
                input->setTextValue(name);
                input->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                // A box with an OK button counts as a message: its text, informative text and size
                // are recorded, then OK is clicked. Any other box counts as a question and gets
                // `answer`, which has to be one of that box's buttons.
                if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                    texts << box->text();
                    details << box->informativeText();
                    boxSizes << box->size();
                    ok->click();
                } else {
                    // Tests count these to prove a step asked exactly once, or not at all.
                    questions << box->text();
                    box->button(answer)->click();
                }
            }
        });
        // The poll starts at construction, so answering begins at once and stops when the object
        // is destroyed at the end of its scope.
        m_poll.start(10);
    }

    QString name;
    QString fileName; // for a file dialog
    // Questions are declined unless a test sets another button.
    QMessageBox::StandardButton answer = QMessageBox::No;
    QStringList texts;
    QList<QSize> boxSizes;
    QStringList suggested; // the file names the file dialogs proposed
    QStringList details;
    QStringList questions;

private:
    QTimer m_poll;
};

// A presets file of `count` presets named by `name` (given the number from 0).
void writePresets(const QString& path, int count, const std::function<QString(int)>& name)
{
    // Preset i gets style i % 7 and slot 1 colour i, so neighbouring presets differ. For example,
    // preset 2 has style 2 and slots {2, 255, 65280, 16711680, 65535, 8388736}; style 2 uses slots
    // 1 and 6, so its icon shows {2, 8388736}, as managerSteps checks.
    QList<Preset> presets;
    for (int i = 0; i < count; ++i) {
        Preset preset;
        preset.name = name(i);
        preset.style = i % 7;
        preset.colours = {Colour(i), 255, 65280, 16711680, 65535, 8388736};
        presets << preset;
    }
    // The write has to succeed before a window can read the file; the check fails the running test
    // if it did not.
    QCOMPARE(writePresetFile(path, presets).error, PresetError::None);
}

// The colours across the middle row of an icon's picture, one a band, left to right.
QList<Colour> stripColours(const QIcon& icon, QSize size)
{
    // Reads the middle row from left to right, leaving out the outermost column on each side. Runs
    // of equal pixels collapse into one entry: a strip with three bands gives three colours. Two
    // neighbouring bands of the same colour would come back as one.
    const QImage image = icon.pixmap(size).toImage();
    QList<Colour> colours;
    for (int x = 1; x < image.width() - 1; ++x) {
        const QColor c = image.pixelColor(x, image.height() / 2);
        const Colour colour = rgb(c.red(), c.green(), c.blue());
        if (colours.isEmpty() || colours.constLast() != colour)
            colours << colour;
    }
    return colours;
}

// A window for the presets whose steps after a colour change fail as `fault` does, as a
// conversion that runs out of memory would.
class FailingWindow : public QWidget, public PresetsWindow
{
public:
    // Builds real controls and colour slots for WindowPresets to act on. Both styleChanged and
    // convertAndPreview run the fault, so any menu step that changes colours, style or mixing
    // reaches the throw after the slots have already been changed.
    explicit FailingWindow(std::function<void()> fault)
        : m_controls(this), m_slots(m_controls.slotButtons, m_controls.backgroundButton,
                                    m_controls.rampEditor, m_controls.swatchView),
          m_history(new WindowHistory(this)), m_fault(std::move(fault))
    {}

    ColourSlots& colourSlots() { return m_slots; }
    QWidget& widget() override { return *this; }
    const WindowControls& controls() const override { return m_controls; }
    WindowHistory& history() override { return *m_history; }
    ColourState colourState() const override
    {
        // The state is built from the slots and the style list, so it follows whatever a failed
        // step left behind.
        return {m_slots.colours(), m_slots.background(), m_controls.styleList->currentIndex(),
                m_slots.mixing(), m_slots.ramp()};
    }
    // History recording does nothing here, so a failed step leaves no undo entry for this window.
    void recordColourChange(const ColourState&, const QString&) override {}
    void styleChanged() override { m_fault(); }
    void convertAndPreview() override { m_fault(); }
    int styleBesideRamp() const override { return 0; }
    void setStyleBesideRamp(int) override {}

private:
    // Members are initialised in declaration order. m_controls is declared before m_slots so that
    // its buttons, ramp editor and swatch view exist when m_slots is built from them.
    WindowControls m_controls;
    ColourSlots m_slots;
    // Parented to this widget, which deletes it, so no owning pointer is needed.
    WindowHistory* m_history;
    std::function<void()> m_fault;
};

} // namespace

// WindowFixture supplies open(), closeWindow() and m_folder, the per-test store folder that the
// presets file and settings live in.
class TestWindowPresets : public QObject, protected WindowFixture
{
    Q_OBJECT

private:
    // A message box that had the keyboard hands it back to `window`, as a window manager would:
    // without one the X server gives it to nobody, and ignores the program's own late request.
    static bool keyboardBackTo(QWidget& window)
    {
        // The external focus request is made only when the window has lost activation. The result
        // reports whether the window became active within qWaitForWindowActive's default timeout,
        // so callers can QVERIFY it before sending keys.
        if (!window.isActiveWindow())
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("windowfocus"), QString::number(window.winId())});
        return QTest::qWaitForWindowActive(&window);
    }

    MainWindow& open(const QByteArray& store = QByteArray())
    {
        // Start-up messages are posted as queued calls on the presets object. Delivering them here
        // shows them now, inside open(), where a DialogAnswers made beforehand answers and counts
        // them before the test goes on.
        MainWindow& window = WindowFixture::open(store);
        // Whatever the window had to tell at its start has been told.
        QCoreApplication::sendPostedEvents(&window.presets(), QEvent::MetaCall);
        return window;
    }

    QString presetsFile() const
    {
        // Tests that write this file first create the store folder with mkpath, since the folder
        // need not exist before the window has saved anything.
        return m_folder->storeFolder() + QStringLiteral("/presets.json");
    }

private slots:
    // A new folder for each test function, so no presets file or settings carry over from one test
    // to the next; cleanup() closes whatever window the test opened.
    void init() { m_folder.emplace(); }
    void cleanup() { closeWindow(); }

    void menuOpensFromTheButtonUnderTheColours()
    {
        MainWindow& window = open(kColourfulStore);
        const WindowControls& c = window.controls();
        QCOMPARE(c.presetsButton->menu(), window.presets().menu());
        // A button with its caption, under the colour buttons, inside the style column, over no
        // other control, which keep their places.
        QCOMPARE(c.presetsButton->text(), QStringLiteral("预设"));
        QVERIFY(c.presetsButton->isVisible());
        // Geometry is checked against the style column and the other controls, so a layout change
        // that overlaps them fails here.
        const QRect button = c.presetsButton->geometry();
        QVERIFY(c.styleColumn->contentsRect().contains(button));
        QVERIFY(button.top() > c.slotButton(6)->geometry().bottom());
        QVERIFY(c.presetsButton->fontMetrics().horizontalAdvance(c.presetsButton->text()) <
                button.width());
        const QList<QWidget*> others{c.styleList, c.swatchView, c.slotButton(4), c.slotButton(6)};
        for (const QWidget* control : others)
            QVERIFY2(!button.intersects(control->geometry()), qPrintable(control->objectName()));
        // These exact rectangles pin the controls that were there before the button, so adding the
        // button must not move them.
        QCOMPARE(c.swatchView->geometry(), QRect(12, 32, 88, 88));
        QCOMPARE(c.styleList->geometry(), QRect(8, 8, 97, 20));
        QCOMPARE(c.slotButton(6)->geometry(), QRect(75, 160, 26, 26));
        // The same menu on the swatch's context menu.
        emit c.swatchView->customContextMenuRequested(QPoint(40, 40));
        QTRY_VERIFY(window.presets().menu()->isVisible());
        QCOMPARE(window.presets().menu()->pos(), c.swatchView->mapToGlobal(QPoint(40, 40)));
        window.presets().menu()->hide();
        // And from the keyboard, in the style list.
        QVERIFY(activateWithPreview(window));
        c.styleList->setFocus();
        QTest::keyClick(c.styleList, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(window.presets().menu()->isVisible());
        QCOMPARE(window.presets().menu()->pos(),
                 c.presetsButton->mapToGlobal(QPoint(0, c.presetsButton->height())));
        window.presets().menu()->hide();

        const QStringList items = itemTexts(window.presets().menu());
        // Seven built-ins, then a separator, then the commands; with no saved presets, nothing
        // sits between the built-ins and the commands.
        QCOMPARE(items.mid(0, 8),
                 (QStringList{"彩虹", "日落", "海洋", "森林", "霓虹", "粉彩", "极光", "-"}));
        QCOMPARE(items.mid(8), (QStringList{"保存为预设…", "管理预设…", "导入预设…",
                                           "导入渐变文字…", "-",
                                           "反转颜色", "撤销", "重做", "-", "混色：标准",
                                           "混色：感知 (OKLab)"}));
        // Standard mixing is checked at start because the store has no Mixing key.
        QVERIFY(menuAction(window, "standardMixingAction")->isChecked());
    }

    // Each preset in the menu shows its colours: the slots its style uses, in order, or its
    // ramp's stops.
    void menuEntriesShowTheirColours()
    {
        MainWindow& window = open(kColourfulStore);
        for (const Preset& preset : window.presets().store().presets()) {
            const QAction* item = presetItem(window, preset.name);
            QVERIFY(item);
            QList<Colour> expected;
            // Without a ramp, the strip shows the colours of the slots its style uses, in slot
            // order.
            for (int slot : usedSlots(preset.style))
                expected << preset.colours[std::size_t(slot - 1)];
            // A ramp replaces the slot colours entirely: the strip then shows the ramp's stops.
            if (preset.ramp) {
                expected.clear();
                for (const RampStop& stop : preset.ramp->stops)
                    expected << stop.colour;
            }
            QCOMPARE(stripColours(item->icon(), QSize(16, 10)), expected);
        }
    }

    // Ten thousand saved presets: the menu keeps to the screen, with its commands in reach, and
    // sends the rest to the manager, which lists them all and deletes them at once.
    void tenThousandPresets()
    {
        QVERIFY(QDir().mkpath(m_folder->storeFolder()));
        // Names "Preset 0" to "Preset 9999", so the search below has a known count.
        writePresets(presetsFile(), 10000, [](int i) { return QStringLiteral("Preset %1").arg(i); });
        MainWindow& window = open(kColourfulStore);
        WindowPresets& presets = window.presets();
        QMenu* menu = presets.menu();
        QCOMPARE(presets.store().savedPresets().size(), 10000);

        const QRect screen = window.screen()->availableGeometry();
        // Only a bounded number of saved presets goes into the menu itself; the rest are reached
        // through the manager.
        QVERIFY(presets.savedPresetsListed() > 0);
        QVERIFY(presets.savedPresetsListed() < 100);
        QVERIFY(menu->sizeHint().height() <= screen.height());
        menu->popup(screen.topLeft());
        QTRY_VERIFY(menu->isVisible());
        QVERIFY2(screen.contains(menu->geometry()), qPrintable(QString::number(menu->height())));
        // Every command has to be in the menu's list and have its centre on the screen, not just
        // exist as a child action.
        for (const char* command : {"savePresetAction", "managePresetsAction", "importPresetsAction",
                                    "reverseColoursAction", "oklabMixingAction"}) {
            QAction* action = menuAction(window, command);
            QVERIFY2(action && menu->actions().contains(action), command);
            QVERIFY2(screen.contains(menu->mapToGlobal(menu->actionGeometry(action).center())),
                     command);
        }
        QAction* more = menuAction(window, "morePresetsAction");
        QVERIFY(more && menu->actions().contains(more));
        // The overflow item names the full count, here 10000.
        QVERIFY2(more->text().contains(QStringLiteral("10000")), qPrintable(more->text()));
        menu->hide();

        more->trigger();
        PresetsManager& manager = presets.manager();
        QTRY_VERIFY(manager.isVisible());
        QCOMPARE(manager.list()->model()->rowCount(), 10000);
        manager.searchField()->setText(QStringLiteral("preset 999"));
        // The search ignores case: "preset 999" matches "Preset 999" and "Preset 9990" to "Preset
        // 9999", 1 + 10 = 11 rows.
        QCOMPARE(manager.list()->model()->rowCount(), 11); // 999 and 9990 to 9999
        manager.searchField()->clear();

        // All of them, with one question.
        manager.list()->selectAll();
        DialogAnswers answers;
        answers.answer = QMessageBox::Yes;
        manager.askToRemoveSelected();
        // One question for the whole selection, not one per preset, and it gives the count.
        QCOMPARE(answers.questions.size(), 1);
        QVERIFY2(answers.questions[0].contains(QStringLiteral("10000")),
                 qPrintable(answers.questions[0]));
        QCOMPARE(presets.store().savedPresets().size(), 0);
        // Reloaded from disk, so the deletion was written, not only made in memory.
        QCOMPARE(storedPresets().savedPresets().size(), 0);
        QCOMPARE(manager.list()->model()->rowCount(), 0);
        // With no saved presets left, nothing overflows and the overflow item is gone.
        QVERIFY(!menuAction(window, "morePresetsAction"));
    }

    // The manager finds, renames in place, puts in order, exports, applies and deletes.
    void managerSteps()
    {
        QVERIFY(QDir().mkpath(m_folder->storeFolder()));
        // "alphabet" is lower case so that searching "ALPH" proves the match ignores case.
        const QStringList names{"Alpha", "Beta", "Gamma", "Delta", "alphabet"};
        writePresets(presetsFile(), int(names.size()), [&](int i) { return names[i]; });
        MainWindow& window = open(kColourfulStore);
        WindowPresets& presets = window.presets();
        presets.showManager();
        PresetsManager& manager = presets.manager();
        QListView* list = manager.list();
        QTRY_VERIFY(manager.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&manager));
        QAbstractItemModel* model = list->model();
        auto shownNames = [&] {
            QStringList shown;
            for (int row = 0; row < model->rowCount(); ++row)
                shown << model->index(row, 0).data().toString();
            return shown;
        };
        QCOMPARE(shownNames(), names);
        // Row 2 is Gamma, written as preset 2: style 2, slot 1 colour 2 and slot 6 colour 8388736.
        QCOMPARE(stripColours(model->index(2, 0).data(Qt::DecorationRole).value<QIcon>(),
                              QSize(40, 14)),
                 (QList<Colour>{2, 8388736})); // style 2: slots 1 and 6

        manager.searchField()->setText(QStringLiteral("ALPH"));
        QCOMPARE(shownNames(), (QStringList{"Alpha", "alphabet"}));
        // Dragging is off while a filter hides rows, and comes back once the search is cleared.
        QVERIFY(!list->dragEnabled()); // the order is changed in the whole list only
        manager.searchField()->clear();
        QVERIFY(list->dragEnabled());

        // In place: F2, a name with a line break, Enter.
        DialogAnswers answers;
        list->setFocus();
        list->setCurrentIndex(model->index(1, 0));
        QTest::keyClick(list, Qt::Key_F2);
        auto* editor = list->findChild<QLineEdit*>();
        QVERIFY(editor);
        // The line break comes back as a space in the saved name.
        editor->setText(QStringLiteral("Bra\nvo"));
        QTest::keyClick(editor, Qt::Key_Return); // committed once the key is handled
        QTRY_COMPARE(savedNames(storedPresets()),
                     (QStringList{"Alpha", "Bra vo", "Gamma", "Delta", "alphabet"}));
        QVERIFY(presetItem(window, QStringLiteral("Bra vo")));
        // A taken name is refused, and said so over the manager.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the last editor
        QTest::keyClick(list, Qt::Key_F2);
        editor = list->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("Gamma"));
        QTest::keyClick(editor, Qt::Key_Return);
        // A taken name shows a message and leaves the row's name as it was.
        QTRY_COMPARE(answers.texts, QStringList{"已经有名为“Gamma”的预设。"});
        QCOMPARE(shownNames().at(1), QStringLiteral("Bra vo"));

        // Dragged before the second: the way the list's drop hands them to its model.
        std::unique_ptr<QMimeData> dragged(
            model->mimeData({model->index(3, 0), model->index(0, 0)}));
        model->dropMimeData(dragged.get(), Qt::MoveAction, 1, 0, QModelIndex());
        const QStringList reordered{"Alpha", "Delta", "Bra vo", "Gamma", "alphabet"};
        QCOMPARE(shownNames(), reordered);
        QCOMPARE(savedNames(storedPresets()), reordered);
        QTRY_COMPARE(manager.selectedNames(), (QStringList{"Alpha", "Delta"}));

        // Two exported under the proposed name, then applied, then deleted.
        const QTemporaryDir dir;
        // The file dialog is accepted with this path in place of the name it proposed.
        answers.fileName = dir.filePath(QStringLiteral("two.json"));
        manager.askToExportSelected();
        // With two presets selected, the proposed name is a generic one, not a preset's name.
        QCOMPARE(answers.suggested, QStringList{"预设.json"});
        const PresetFile exported = readPresetFile(answers.fileName);
        QCOMPARE(exported.presets.size(), 2);
        QCOMPARE(exported.presets[1].name, QStringLiteral("Delta"));

        manager.selectNames({QStringLiteral("Gamma")});
        // Gamma is preset 2, so applying it sets style 2 and its colours.
        QTest::keyClick(list, Qt::Key_Return); // applies, as a double click does
        QCOMPARE(window.colourState().style, 2);
        QCOMPARE(slotColours(window), (*presets.store().find(QStringLiteral("Gamma"))).colours);

        manager.selectNames({QStringLiteral("Gamma"), QStringLiteral("alphabet")});
        answers.answer = QMessageBox::Yes;
        // The earlier message boxes took the keyboard, so activation is brought back before Delete
        // is sent to the list.
        QVERIFY(keyboardBackTo(manager));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(answers.questions.size(), 1);
        QCOMPARE(savedNames(storedPresets()), (QStringList{"Alpha", "Delta", "Bra vo"}));
        QCOMPARE(shownNames(), (QStringList{"Alpha", "Delta", "Bra vo"}));

        // The window's history has the manager's steps, and its keys work in the manager too:
        // the deleted ones come back in their places, then go again.
        QCOMPARE(window.history().undoAction()->text(), QStringLiteral("撤销删除预设"));
        QVERIFY(keyboardBackTo(manager));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(savedNames(storedPresets()), reordered);
        QCOMPARE(shownNames(), reordered);
        QTest::keyClick(list, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(shownNames(), (QStringList{"Alpha", "Delta", "Bra vo"}));
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window.history().undoAction()->text(), QStringLiteral("撤销应用预设"));
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window.history().undoAction()->text(), QStringLiteral("撤销重命名预设"));
        QCOMPARE(savedNames(storedPresets()),
                 (QStringList{"Alpha", "Bra vo", "Gamma", "Delta", "alphabet"}));
    }

    // The manager from the keyboard alone: Tab into the list makes a preset current for the
    // buttons; Down from the search field goes into the list, to its one result too; Enter there
    // applies it.
    void managerFromTheKeyboard()
    {
        QVERIFY(QDir().mkpath(m_folder->storeFolder()));
        const QStringList names{"Alpha", "Beta", "Gamma"};
        writePresets(presetsFile(), int(names.size()), [&](int i) { return names[i]; });
        MainWindow& window = open(kColourfulStore);
        window.presets().showManager();
        PresetsManager& manager = window.presets().manager();
        QVERIFY(QTest::qWaitForWindowActive(&manager));
        QLineEdit* search = manager.searchField();
        QListView* list = manager.list();
        const auto enabledButtons = [&manager] {
            QStringList enabled;
            for (const char* name : {"applyPresetButton", "renamePresetButton",
                                     "removePresetsButton", "exportPresetsButton"}) {
                if (manager.findChild<QPushButton*>(QLatin1String(name))->isEnabled())
                    enabled << QLatin1String(name);
            }
            return enabled;
        };
        const QStringList every{"applyPresetButton", "renamePresetButton", "removePresetsButton",
                                "exportPresetsButton"};
        // The search field has focus on opening, and with nothing selected every button is
        // disabled.
        QTRY_VERIFY(search->hasFocus());
        QCOMPARE(enabledButtons(), QStringList());

        // Tab into the list makes the first row current and selected, which enables all four
        // buttons.
        QTest::keyClick(search, Qt::Key_Tab);
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(manager.selectedNames(), QStringList{"Alpha"});
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(enabledButtons(), every);

        // One result: Down takes it, Enter applies it.
        search->setFocus();
        QTRY_VERIFY(search->hasFocus());
        // Only "Gamma" contains "gam", so one row is left.
        QTest::keyClicks(search, QStringLiteral("gam"));
        QCOMPARE(list->model()->rowCount(), 1);
        // Down from the search field goes into the list and selects its one row.
        QTest::keyClick(search, Qt::Key_Down);
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(manager.selectedNames(), QStringList{"Gamma"});
        QCOMPARE(enabledButtons(), every);
        QTest::keyClick(list, Qt::Key_Return);
        // Return applies Gamma, preset 2, so the style becomes 2.
        QCOMPARE(window.colourState().style, 2);
        QCOMPARE(slotColours(window), (*window.presets().store().find("Gamma")).colours);

        // Down in the list from there, with the whole list back, goes on as arrows do.
        search->clear();
        search->setFocus();
        QTest::keyClick(search, Qt::Key_Down);
        QTRY_VERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(manager.selectedNames(), QStringList{"Beta"});
    }

    // A manager without presets says how to make one.
    void emptyManagerSaysHowToAddAPreset()
    {
        MainWindow& window = open(kColourfulStore);
        window.presets().showManager();
        PresetsManager& manager = window.presets().manager();
        // With no saved presets, the count label tells the reader to use the save command.
        const QString told = manager.findChild<QLabel*>(QStringLiteral("presetCount"))->text();
        QVERIFY2(told.contains(QStringLiteral("保存为预设…")), qPrintable(told));
        QVERIFY(manager.findChild<QLabel*>(QStringLiteral("presetCount"))->isVisible());
    }

    // The manager fits the screen it opens on, its Close button on it, however high the scale.
    void managerFitsTheScreen()
    {
        MainWindow& window = open(kColourfulStore);
        window.presets().showManager();
        PresetsManager& manager = window.presets().manager();
        QVERIFY(QTest::qWaitForWindowExposed(&manager));
        const QRect screen = window.screen()->availableGeometry();
        QVERIFY2(screen.contains(manager.frameGeometry()),
                 qPrintable(QDebug::toString(manager.frameGeometry())));
        auto* close = manager.findChild<QPushButton*>(QStringLiteral("closeManagerButton"));
        QVERIFY(screen.contains(QRect(close->mapToGlobal(QPoint(0, 0)), close->size())));
        // The list has to keep a usable height after the dialog is shrunk to fit: more than three
        // Close buttons tall.
        QVERIFY(manager.list()->height() > close->height() * 3);
        // When the variable is set, a picture of the manager is saved there.
        if (qEnvironmentVariableIsSet("RAINQUILL_SHOT_DIR"))
            manager.grab().save(qEnvironmentVariable("RAINQUILL_SHOT_DIR") +
                                QStringLiteral("/presets-manager.png"));
    }

    // An import says in one short message how many came in and how many were renamed; it takes
    // a thousand from a file and tells the rest. Odd names come in cleaned.
    void importsAreSummarisedAndBounded()
    {
        MainWindow& window = open(kColourfulStore);
        const QTemporaryDir dir;
        const QString shared = dir.filePath(QStringLiteral("many.json"));
        // A name with a line break, one with a tab, one that starts with U+202E (right-to-left
        // override), 400 characters, and a built-in's display name.
        const QStringList odd{"two\nlines", "tab\there", QStringLiteral("\u202Egnp.exe"),
                              QString(400, u'x'), QStringLiteral("彩虹")};
        // 1200 presets against the import limit of 1000, so 200 are left over.
        writePresets(shared, 1200, [&](int i) {
            return i < odd.size() ? odd[i] : QStringLiteral("Imported %1").arg(i);
        });
        DialogAnswers answers;
        answers.fileName = shared;

        menuAction(window, "importPresetsAction")->trigger();

        // The five odd names are the ones renamed; the leftover count goes into the informative
        // text.
        QCOMPARE(answers.texts, QStringList{"已导入 1000 个预设，5 个改了名。"});
        QCOMPARE(answers.details, QStringList{"文件中另有 200 个预设没有导入：一次最多导入 1000 个。"});
        QVERIFY(answers.boxSizes[0].height() < window.screen()->availableGeometry().height() / 2);
        QCOMPARE(window.presets().store().savedPresets().size(), 1000);
        const QStringList saved = savedNames(storedPresets()).mid(0, 5);
        // Line break and tab become spaces, U+202E is removed, the long name is cut to 64
        // characters and the taken built-in name gets " (2)".
        QCOMPARE(saved, (QStringList{"two lines", "tab here", "gnp.exe", QString(64, u'x'),
                                     "彩虹 (2)"}));
        for (const QString& item : itemTexts(window.presets().menu())) {
            // Menu items stay within 64 characters plus one, and none keeps a line break, tab or
            // U+202E.
            QVERIFY2(item.size() <= 64 + 1, qPrintable(item));
            QVERIFY(!item.contains(u'\n') && !item.contains(u'\t') &&
                    !item.contains(QChar(0x202E)));
        }
        // Its file name made from the name.
        window.presets().showManager();
        PresetsManager& manager = window.presets().manager();
        manager.selectNames({QStringLiteral("tab here")});
        answers.fileName = dir.filePath(QStringLiteral("one.json"));
        manager.askToExportSelected();
        // For a single preset, the proposed export file is the preset's name with ".json".
        QCOMPARE(answers.suggested.constLast(), QStringLiteral("tab here.json"));
    }

    void presetAppliedFromTheMenu_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("style");
        // Rows name a built-in by its id and give the style index it should select.
        QTest::newRow("ocean: diagonal on white") << QStringLiteral("ocean") << 2;
        QTest::newRow("neon: four corners on black") << QStringLiteral("neon") << 5;
        QTest::newRow("forest: two colours") << QStringLiteral("forest") << 0;
    }

    void presetAppliedFromTheMenu()
    {
        QFETCH(QString, name);
        QFETCH(int, style);
        MainWindow& window = open(kColourfulStore);
        const QString input = QStringLiteral("Hello,\nworld");
        window.controls().inputPane->setPlainText(input);
        // Copied before the trigger, so the expected values cannot follow later changes to the
        // store.
        const Preset preset = *window.presets().store().find(name);
        const ColourState before = window.colourState();

        presetItem(window, name)->trigger();

        QCOMPARE(window.controls().styleList->currentIndex(), style);
        QCOMPARE(enabledSlots(window), usedSlots(style));
        QCOMPARE(slotColours(window), preset.colours);
        QCOMPARE(window.controls().backgroundButton->colour(), preset.background);
        // The swatch is repainted with the preset's style and colours.
        QCOMPARE(window.forTests().swatch(), painted(style, preset.colours));
        QCOMPARE(window.controls().bbcodePane->text(), engineBbCode(window, input));
        // The preview page's body takes the preset's background colour.
        QVERIFY(window.previewView()->lastPage().startsWith(
            "<body bgcolor=" + QByteArray::fromStdString(ColourText(preset.background))));

        // One undo restores the whole state, and it leaves the stack with nothing more to undo.
        window.history().undoAction()->trigger(); // the whole set comes back at once
        QCOMPARE(window.colourState(), before);
        QVERIFY(!window.history().stack().canUndo());
    }

    void savedPresetsThroughTheWindow()
    {
        MainWindow& window = open(kColourfulStore);
        // Style 4 and a background colour set here, so the saved preset differs from the store's
        // defaults.
        chooseStyle(window, 4);
        window.forTests().setButtonColour(window.controls().backgroundButton, 0x336699);
        WindowPresets& presets = window.presets();
        const QString name = QStringLiteral("秋 & 冬");

        // The surrounding spaces are trimmed, so the preset is saved under `name`.
        presets.saveAs(QStringLiteral("  秋 & 冬 "));

        QCOMPARE(savedNames(storedPresets()), QStringList{name});
        QCOMPARE(*storedPresets().find(name), presets.currentColourSet(name));
        QCOMPARE(storedPresets().find(name)->style, 4);
        // Index 7 is the separator after the seven built-ins; the saved item follows, then another
        // separator. "&" is doubled in the menu text.
        QCOMPARE(itemTexts(presets.menu()).mid(7, 3), (QStringList{"-", "秋 && 冬", "-"}));

        // Another colour set, then the saved one back from the menu.
        presetItem(window, QStringLiteral("rainbow"))->trigger();
        presetItem(window, name)->trigger();
        QCOMPARE(slotColours(window), kColourful);
        QCOMPARE(window.controls().styleList->currentIndex(), 4);
        QCOMPARE(window.controls().backgroundButton->colour(), Colour(0x336699));

        window.forTests().setButtonColour(window.controls().slotButton(2), 0x0000FF);
        // Replacing writes the current colours, including slot 2's new one, over the saved preset.
        presets.replace(name);
        QCOMPARE(storedPresets().find(name)->colours[1], Colour(0x0000FF));

        presets.rename(name, QStringLiteral("Autumn"));
        QCOMPARE(savedNames(storedPresets()), QStringList{"Autumn"});
        QVERIFY(!presetItem(window, name));
        QVERIFY(presetItem(window, QStringLiteral("Autumn")));

        presets.remove(QStringLiteral("Autumn"));
        QCOMPARE(savedNames(storedPresets()), QStringList());
        // With the last saved preset removed, the separator is directly followed by the save
        // command.
        QCOMPARE(itemTexts(presets.menu()).at(7), QStringLiteral("-"));
        QCOMPARE(itemTexts(presets.menu()).at(8), QStringLiteral("保存为预设…"));
    }

    void presetsSharedThroughAFile()
    {
        MainWindow& window = open(kColourfulStore);
        WindowPresets& presets = window.presets();
        const QTemporaryDir dir;
        const QString shared = dir.filePath(QStringLiteral("shared.json"));
        presets.saveAs(QStringLiteral("Mine"));

        // Exports one built-in by its id together with one saved preset.
        presets.exportTo(shared, {QStringLiteral("rainbow"), QStringLiteral("Mine")});
        presets.remove(QStringLiteral("Mine"));

        // The built-in comes back under its name, which is taken: " (2)".
        QCOMPARE(presets.importFrom(shared).addedNames, (QStringList{"彩虹 (2)", "Mine"}));
        QCOMPARE(savedNames(storedPresets()), (QStringList{"彩虹 (2)", "Mine"}));
        QVERIFY(presetItem(window, QStringLiteral("彩虹 (2)")));
        QCOMPARE(storedPresets().find(QStringLiteral("Mine"))->colours, kColourful);
        presets.exportTo(shared, {QStringLiteral("Mine")});
        // Importing a preset already saved adds nothing.
        QCOMPARE(presets.importFrom(shared).addedNames, QStringList()); // nothing twice

        QString told;
        try {
            // A file that cannot be read throws RainquillError, whose message gives the path in
            // native form.
            presets.importFrom(dir.filePath(QStringLiteral("missing.json")));
        } catch (const RainquillError& error) {
            told = error.message();
        }
        QVERIFY2(told.startsWith(QStringLiteral("无法读取文件“%1”：")
                                     .arg(QDir::toNativeSeparators(dir.filePath("missing.json")))),
                 qPrintable(told));
        try {
            // Exporting an unknown name throws and names the preset.
            presets.exportTo(shared, {QStringLiteral("Nobody's")});
        } catch (const RainquillError& error) {
            told = error.message();
        }
        QCOMPARE(told, QStringLiteral("找不到名为“Nobody's”的预设。"));
    }

    // The import dialog opens in ~/Documents, or in the home folder while there is no such folder.
    void importDialogOpensInAFolderThatIsThere()
    {
        const QTemporaryDir home;
        const QByteArray realHome = qgetenv("HOME");
        // HOME points at an empty temporary folder; the scope guard restores it however the test
        // ends.
        qputenv("HOME", QFile::encodeName(home.path()));
        const auto restoreHome = qScopeGuard([&] { qputenv("HOME", realHome); });
        MainWindow& window = open(kColourfulStore);
        // Polls for the file dialog, records the folder it opened in, and rejects it so the import
        // ends without reading anything.
        const auto openedIn = [&] {
            QString folder;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    // Canonical paths compare equal even when the temporary folder is reached
                    // through a symbolic link.
                    folder = QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
                    dialog->reject();
                }
            });
            poll.start(10);
            menuAction(window, "importPresetsAction")->trigger();
            return folder;
        };
        const QString homeFolder = QFileInfo(home.path()).canonicalFilePath();

        QCOMPARE(openedIn(), homeFolder);
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        // Once Documents exists, the dialog opens there instead of in the home folder.
        QCOMPARE(openedIn(), homeFolder + QStringLiteral("/Documents"));
    }

    void presetStepsThatFail_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // Rows give the step to try, the name it uses and the exact message it must throw.
        QTest::newRow("save: a built-in's name")
            << "save"
            << "彩虹" << QStringLiteral("已经有名为“彩虹”的预设。");
        QTest::newRow("save: a built-in's id")
            << "save"
            << "ocean" << QStringLiteral("已经有名为“ocean”的预设。");
        QTest::newRow("save: a saved name") << "save"
                                            << "Mine" << QStringLiteral("已经有名为“Mine”的预设。");
        QTest::newRow("save: blank") << "save"
                                     << " " << QStringLiteral("预设的名称不能是空白。");
        QTest::newRow("rename: a built-in")
            << "rename"
            << "rainbow" << QStringLiteral("“彩虹”是内置预设，不能改名、替换或删除。");
        QTest::newRow("rename: to a taken name")
            << "rename to"
            << "日落" << QStringLiteral("已经有名为“日落”的预设。");
        QTest::newRow("delete: a built-in")
            << "remove"
            << "neon" << QStringLiteral("“霓虹”是内置预设，不能改名、替换或删除。");
        QTest::newRow("delete: none of that name")
            << "remove"
            << "Nobody's" << QStringLiteral("找不到名为“Nobody's”的预设。");
    }

    void presetStepsThatFail()
    {
        QFETCH(QString, step);
        QFETCH(QString, name);
        QFETCH(QString, message);
        MainWindow& window = open(kColourfulStore);
        WindowPresets& presets = window.presets();
        presets.saveAs(QStringLiteral("Mine"));
        // The file bytes before the failing step, or empty bytes if no file exists.
        const QByteArray file = [&] {
            QFile f(presetsFile());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const QStringList items = itemTexts(presets.menu());

        QString thrown;
        try {
            // "rename to" renames the saved "Mine" to the row's name; "rename" renames the row's
            // name to "Anything".
            if (step == QLatin1String("save"))
                presets.saveAs(name);
            else if (step == QLatin1String("rename"))
                presets.rename(name, QStringLiteral("Anything"));
            else if (step == QLatin1String("rename to"))
                presets.rename(QStringLiteral("Mine"), name);
            else
                presets.remove(name);
        } catch (const RainquillError& error) {
            thrown = error.message();
        }

        // A refused step throws its message and leaves the file bytes and the menu exactly as they
        // were.
        QCOMPARE(thrown, message);
        QFile after(presetsFile());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), file);
        QCOMPARE(itemTexts(presets.menu()), items);
    }

    // Whatever a step of the menu throws, no memory or any other failure, ends in a message over
    // the window, not unwinding through Qt's event dispatch.
    void menuStepThatThrowsIsTold_data()
    {
        // An empty action picks the first menu item that carries preset data.
        QTest::addColumn<QString>("action");   // the menu action's name; empty: the first preset
        QTest::addColumn<bool>("outOfMemory"); // else a std::runtime_error
        QTest::addColumn<QString>("message");
        // The message is taken from std::bad_alloc itself, since its what() text is set by the
        // library.
        const QString noMemory = QString::fromUtf8(std::bad_alloc().what());
        const QString broken = QStringLiteral("the swatch broke");
        QTest::newRow("preset applied, no memory") << QString() << true << noMemory;
        QTest::newRow("preset applied, a failure") << QString() << false << broken;
        QTest::newRow("colours reversed, no memory")
            << QStringLiteral("reverseColoursAction") << true << noMemory;
        QTest::newRow("mixing, a failure")
            << QStringLiteral("oklabMixingAction") << false << broken;
    }

    void menuStepThatThrowsIsTold()
    {
        QFETCH(QString, action);
        QFETCH(bool, outOfMemory);
        QFETCH(QString, message);
        // The fault throws on the first colour step the window reaches.
        FailingWindow window([outOfMemory] {
            if (outOfMemory)
                throw std::bad_alloc();
            throw std::runtime_error("the swatch broke");
        });
        // WindowPresets is built directly on the failing window, so its own handling of the throw
        // is what gets tested.
        WindowPresets presets(window, window.colourSlots());
        // A style is chosen before showing, so the steps have a style to work with.
        window.controls().styleList->setCurrentIndex(6);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAction* step = nullptr;
        // The loop keeps only the first matching item.
        for (QAction* item : presets.menu()->actions()) {
            const bool wanted = action.isEmpty() ? !item->data().toString().isEmpty()
                                                 : item->objectName() == action;
            if (wanted && !step)
                step = item;
        }
        QVERIFY(step);
        DialogAnswers answers;

        step->trigger();

        // Exactly one message box, showing the thrown text.
        QCOMPARE(answers.texts, QStringList{message});
    }

    void saveThroughItsDialog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<Colour>("mineSlot1"); // slot 1 of the preset "Mine" afterwards
        QTest::addColumn<QStringList>("told");
        // Rows give the name typed, the answer to any question, the saved names afterwards, slot 1
        // of "Mine" afterwards and the messages shown.
        QTest::newRow("a new name") << "Dusk" << QMessageBox::No << QStringList{"Mine", "Dusk"}
                                    << Colour(0x000001) << QStringList();
        QTest::newRow("a saved name, replaced")
            << "Mine" << QMessageBox::Yes << QStringList{"Mine"} << Colour(255) << QStringList();
        QTest::newRow("a saved name, kept") << "Mine" << QMessageBox::No << QStringList{"Mine"}
                                            << Colour(0x000001) << QStringList();
        QTest::newRow("a built-in's name")
            << "日落" << QMessageBox::No << QStringList{"Mine"} << Colour(0x000001)
            << QStringList{"已经有名为“日落”的预设。"};
    }

    void saveThroughItsDialog()
    {
        QFETCH(QString, name);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QStringList, saved);
        QFETCH(Colour, mineSlot1);
        QFETCH(QStringList, told);
        MainWindow& window = open(kColourfulStore);
        // "Mine" is saved with slot 1 at 0x000001, then slot 1 is set to 255, so a replace shows
        // as 255 and a kept preset as 0x000001.
        window.forTests().setButtonColour(window.controls().slotButton(1), 0x000001);
        window.presets().saveAs(QStringLiteral("Mine"));
        window.forTests().setButtonColour(window.controls().slotButton(1), 255);
        DialogAnswers answers;
        answers.name = name;
        answers.answer = answer;

        menuAction(window, "savePresetAction")->trigger();

        QCOMPARE(savedNames(storedPresets()), saved);
        QCOMPARE(storedPresets().find(QStringLiteral("Mine"))->colours[0], mineSlot1);
        QCOMPARE(answers.texts, told);
        // Only a name already saved asks whether to replace; a built-in's name is refused with a
        // message and asks nothing.
        QCOMPARE(answers.questions.size(), name == QLatin1String("Mine") ? 1 : 0);
    }

    void reverseColours_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<SlotColours>("reversed");
        const SlotColours c = kColourful;
        // Each row gives a style and the slots its reversal swaps; for example, style 0 swaps
        // slots 1 and 3.
        QTest::newRow("left to right: 1 and 3")
            << 0 << SlotColours{c[2], c[1], c[0], c[3], c[4], c[5]};
        QTest::newRow("top to bottom: 1 and 4")
            << 1 << SlotColours{c[3], c[1], c[2], c[0], c[4], c[5]};
        QTest::newRow("diagonal from top right: 3 and 4")
            << 3 << SlotColours{c[0], c[1], c[3], c[2], c[4], c[5]};
        QTest::newRow("six colours: 1 and 3, 4 and 6")
            << 6 << SlotColours{c[2], c[1], c[0], c[5], c[4], c[3]};
        // With no style chosen, reversing changes nothing.
        QTest::newRow("no style: nothing to turn") << -1 << c;
    }

    void reverseColours()
    {
        QFETCH(int, style);
        QFETCH(SlotColours, reversed);
        MainWindow& window = open(kColourfulStore);
        chooseStyle(window, style);
        const Raster before = window.forTests().swatch();
        const QString input = QStringLiteral("ab\ncd");
        // The text is only set, not converted, so a matching BB Code pane below shows that
        // reversing also converts.
        window.controls().inputPane->setPlainText(input); // typed, not converted yet

        menuAction(window, "reverseColoursAction")->trigger();

        QCOMPARE(slotColours(window), reversed);
        // With no style, the swatch stays as it was; otherwise it is repainted with the reversed
        // colours.
        QCOMPARE(window.forTests().swatch(), style < 0 ? before : painted(style, reversed));
        QCOMPARE(window.controls().bbcodePane->text(), engineBbCode(window, input));
        QCOMPARE(enabledSlots(window), usedSlots(style));

        // One undo restores the colours and the swatch.
        window.history().undoAction()->trigger();
        QCOMPARE(slotColours(window), kColourful);
        QCOMPARE(window.forTests().swatch(), before);
    }

    void mixingComesBackAfterARestart()
    {
        const QString input = QStringLiteral("Hello");
        {
            MainWindow& window = open(kColourfulStore);
            window.controls().inputPane->setPlainText(input);
            QAction* oklab = menuAction(window, "oklabMixingAction");

            oklab->trigger();

            QVERIFY(oklab->isChecked());
            QVERIFY(!menuAction(window, "standardMixingAction")->isChecked());
            QCOMPARE(window.forTests().swatch(), painted(6, kColourful, Mixing::Oklab));
            // Checks that OKLab mixing actually gives a different swatch, so the comparison above
            // is not one that standard mixing would also pass.
            QVERIFY(window.forTests().swatch() != painted(6, kColourful));
            QCOMPARE(window.controls().bbcodePane->text(), engineBbCode(window, input));
            // Other styles and colours mix the same way.
            chooseStyle(window, 0);
            QCOMPARE(window.forTests().swatch(), painted(0, kColourful, Mixing::Oklab));
            // Back to style 6 before closing, so the saved style again matches kColourfulStore.
            chooseStyle(window, 6);
            QVERIFY(window.close());
        }
        // The mixing mode is written to the store on close.
        QVERIFY(m_folder->readStore().contains("Mixing=oklab\n"));

        // Opened with no store given, so it reads what the last run saved.
        MainWindow& again = open();
        QCOMPARE(again.presets().mixing(), Mixing::Oklab);
        QVERIFY(menuAction(again, "oklabMixingAction")->isChecked());
        QCOMPARE(again.forTests().swatch(), painted(6, kColourful, Mixing::Oklab));

        again.controls().inputPane->setPlainText(input);
        menuAction(again, "standardMixingAction")->trigger();

        QCOMPARE(again.forTests().swatch(),
                 painted(6, kColourful)); // exactly the channel-wise mixing
        QCOMPARE(again.controls().bbcodePane->text(), engineBbCode(again, input));
        QVERIFY(again.close());
        // After switching back to standard mixing, the store equals kColourfulStore byte for byte,
        // so no Mixing line is written for the standard mode.
        QCOMPARE(m_folder->readStore(), kColourfulStore); // nothing but the seven values
    }

    void unreadablePresetsFileIsToldOnce_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("keptAs"); // in the settings folder
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("toldAtNextStart");
        // Moved aside: the next start finds no file and has nothing to tell.
        QTest::newRow("broken JSON")
            << QByteArray("{\"format\": \"rainquill-presets\",") << "presets.json.bad"
            << "已改名为" << 0;
        // Kept for the newer program, and nothing saved over it: told at every start.
        QTest::newRow("a later version")
            << QByteArray(R"({"format": "rainquill-presets", "version": 3, "presets": []})")
            << "presets.json"
            << "仍留在原处" << 1;
    }

    void unreadablePresetsFileIsToldOnce()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, keptAs);
        QFETCH(QString, told);
        QFETCH(int, toldAtNextStart);
        QDir().mkpath(m_folder->storeFolder());
        {
            QFile file(presetsFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Where the content should be afterwards, inside the store folder.
        const QString kept = m_folder->storeFolder() + u'/' + keptAs;
        // Made before open() so the start-up message is answered and recorded.
        DialogAnswers answers;

        MainWindow& window = open(kColourfulStore);

        // Exactly one message at start, naming both the file and where its content now is.
        QCOMPARE(answers.texts.size(), 1);
        const QString text = answers.texts[0];
        QVERIFY2(text.contains(QDir::toNativeSeparators(presetsFile())), qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(kept)), qPrintable(text));
        QVERIFY2(text.contains(told), qPrintable(text));
        // The informative text says what was wrong with the file.
        QVERIFY(!answers.details[0].isEmpty()); // what was wrong with it
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), content);
        // The built-ins stay in the menu despite the bad file.
        QVERIFY(presetItem(window, QStringLiteral("rainbow"))); // the built-ins carry on
        // Saving goes on into a new file, unless that would write over the kept one.
        QString notSaved;
        try {
            // When the bad file was moved aside, saving goes into a new presets.json; when it
            // stayed in place, saving throws rather than write over it.
            window.presets().saveAs(QStringLiteral("Mine"));
        } catch (const RainquillError& error) {
            notSaved = error.message();
        }
        // Trace: ".bad" gives an empty message, so the save worked; "presets.json" gives a
        // message, so the save was refused.
        QCOMPARE(notSaved.isEmpty(), keptAs != QLatin1String("presets.json"));
        QVERIFY(notSaved.isEmpty() || notSaved.contains(QStringLiteral("不能保存预设")));
        // Whatever else happens in this run, the file is told about only once.
        window.presets().menu()->popup(window.mapToGlobal(QPoint()));
        window.presets().menu()->hide();
        QCoreApplication::sendPostedEvents(&window.presets(), QEvent::MetaCall);
        QCOMPARE(answers.texts.size(), 1);

        QVERIFY(window.close());
        // A second start: the moved-aside case adds 0 messages, the kept case adds 1.
        open();
        QCOMPARE(answers.texts.size(), 1 + toldAtNextStart);
    }
};

// Creates the application and runs this test class.
RAINQUILL_APP_TEST_MAIN(TestWindowPresets)

#include "test_window_presets.moc"
