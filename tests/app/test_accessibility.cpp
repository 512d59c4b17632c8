#include "app/window/main_window.h"
#include "app_test_support.h"

#include <QAccessible>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>

#include <functional>
#include <optional>

using namespace rainquill;

namespace {

QString name(QAccessibleInterface* node)
{
    return node ? node->text(QAccessible::Name) : QString();
}

// Where a node is, by the names from the top, for messages.
QString placeOf(QAccessibleInterface* node)
{
    QStringList names;
    for (; node; node = node->parent()) {
        QObject* object = node->object();
        names.prepend(name(node) + QLatin1Char('/') +
                      (object ? QLatin1String(object->metaObject()->className()) : QString()));
    }
    return names.join(QLatin1String(" > "));
}

void walk(QAccessibleInterface* node, const std::function<bool(QAccessibleInterface*)>& visit)
{
    if (!visit(node))
        return;
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), visit);
}

// Parts that Qt makes for its own controls and that a screen reader knows as such: a scroll
// area's viewport and scroll bars, a combo box's list.
bool isPartOfAQtControl(QAccessibleInterface* node)
{
    QObject* object = node->object();
    if (object && (object->objectName().startsWith(QLatin1String("qt_")) ||
                   qobject_cast<QScrollBar*>(object)))
        return true;
    QAccessibleInterface* parent = node->parent();
    return parent && parent->role() == QAccessible::ComboBox;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    // The window after a conversion, as a screen reader walks it from the application down.
    void screenReaderFindsEveryPartAndNothingElse()
    {
        SettingsFolder folder;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(activateWithPreview(window));
        // As a screen reader coming along does: the browser engine then describes its pages.
        QAccessible::setActive(true);
        const QString firstLine = QStringLiteral("渐变 preview \U0001F600");
        const QString secondLine = QStringLiteral("second line");
        window.controls().inputPane->setPlainText(firstLine + u'\n' + secondLine);
        window.controls().convertButton->click();

        // The preview is one named document whose text is the converted text, as plain text,
        // read whole, by line and by word; the browser's own nodes (one per colour run) are not
        // in it.
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(window.previewView()->widget());
        QCOMPARE(name(view), QStringLiteral("预览"));
        QCOMPARE(name(view->parent()), QStringLiteral("预览页")); // no pane in between
        QCOMPARE(view->role(), QAccessible::Document);
        QVERIFY(view->state().readOnly);
        QCOMPARE(view->childCount(), 0);
        QAccessibleTextInterface* previewText = view->textInterface();
        QVERIFY(previewText);
        const QString whole = firstLine + u'\n' + secondLine;
        QTRY_COMPARE(previewText->text(0, previewText->characterCount()), whole);
        int start = -1, end = -1;
        QCOMPARE(previewText->textAtOffset(int(firstLine.size()) + 3, QAccessible::LineBoundary,
                                           &start, &end),
                 secondLine);
        QCOMPARE(previewText->textAtOffset(3, QAccessible::WordBoundary, &start, &end),
                 QStringLiteral("preview"));
        previewText->setCursorPosition(int(firstLine.size()) + 1);
        QCOMPARE(previewText->cursorPosition(), int(firstLine.size()) + 1);
        QAccessibleInterface* document = view;

        // The window is the one frame; its framed panels are groupings, not frames of their own.
        QAccessibleInterface* windowInterface = QAccessible::queryAccessibleInterface(&window);
        QCOMPARE(windowInterface->role(), QAccessible::Window);
        for (QWidget* panel : {window.controls().topBand, window.controls().styleColumn,
                               window.controls().outputArea}) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(panel);
            QCOMPARE(node->role(), QAccessible::Grouping);
            QVERIFY(!name(node).isEmpty());
        }

        // Clear empties the preview's text with the input.
        window.controls().clearButton->click();
        QTRY_COMPARE(previewText->characterCount(), 0);
        window.controls().inputPane->setPlainText(whole);
        window.controls().convertButton->click();
        QTRY_COMPARE(previewText->text(0, previewText->characterCount()), whole);

        // Only the window stands beside it, not the browser's offscreen surface.
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        QCOMPARE(application->role(), QAccessible::Application);
        QCOMPARE(application->childCount(), 1);
        QAccessibleInterface* windowNode = application->child(0);
        QCOMPARE(windowNode->object(), &window);
        QCOMPARE(application->indexOfChild(windowNode), 0);
        QCOMPARE(windowNode->parent(), application);

        // Every node above the document has a name and is where its parent says.
        QStringList seen;
        walk(windowNode, [&](QAccessibleInterface* node) {
            if (node == document || isPartOfAQtControl(node))
                return false;
            seen << name(node);
            if (name(node).isEmpty())
                QTest::qFail(qPrintable(QStringLiteral("unnamed: ") + placeOf(node)), __FILE__,
                             __LINE__);
            for (int i = 0; i < node->childCount(); ++i) {
                if (node->child(i)->parent() != node || node->indexOfChild(node->child(i)) != i)
                    QTest::qFail(qPrintable(QStringLiteral("lost child: ") +
                                            placeOf(node->child(i))),
                                 __FILE__, __LINE__);
            }
            return true;
        });
        if (QTest::currentTestFailed())
            return;
        for (const char* button : {"转换＆预览", "复制", "清除", "关于这套软体", "预设",
                                   "颜色 1：000000", "预览背景色：FFFFFF", "输入时自动转换"})
            QVERIFY2(seen.contains(QString::fromUtf8(button)), button);

        // The style list is spoken by its current style, and named by the label it has.
        QAccessibleInterface* styleList =
            QAccessible::queryAccessibleInterface(window.controls().styleList);
        QCOMPARE(styleList->text(QAccessible::Value), QStringLiteral("基本型一"));
        const auto labels = styleList->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(name(labels.first().first), QStringLiteral("渐变样式"));
        QCOMPARE(styleList->text(QAccessible::Name).isEmpty(), false);

        // With the focus in the preview, the focused part is the preview's text by name.
        window.controls().previewHolder->setFocus();
        QTRY_VERIFY(window.previewView()->widget()->isAncestorOf(QApplication::focusWidget()));
        QAccessibleInterface* focused =
            QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        QTRY_COMPARE(name(focused), QStringLiteral("预览"));
        QVERIFY(focused->state().focused);
        QVERIFY2(focused->textInterface(),
                 qPrintable(placeOf(focused) + QStringLiteral(" / ") +
                            QLatin1String(QApplication::focusWidget()->metaObject()->className())));
        QCOMPARE(focused->textInterface()->text(0, focused->textInterface()->characterCount()),
                 whole);

        // The arrow keys lead a reader through the text: by line, by character, by word.
        QAccessibleTextInterface* reading = focused->textInterface();
        reading->setCursorPosition(0);
        QWidget* surface = QApplication::focusWidget();
        const int secondLineStart = int(firstLine.size()) + 1;
        const struct
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int position;
        } moves[] = {
            {Qt::Key_Down, Qt::NoModifier, secondLineStart},
            {Qt::Key_Down, Qt::NoModifier, secondLineStart}, // the last line
            {Qt::Key_Right, Qt::ControlModifier, secondLineStart + 7}, // "line"
            {Qt::Key_Right, Qt::NoModifier, secondLineStart + 8},
            {Qt::Key_End, Qt::NoModifier, int(whole.size())},
            {Qt::Key_Up, Qt::NoModifier, 0},
            {Qt::Key_Right, Qt::NoModifier, 1},
            {Qt::Key_Right, Qt::NoModifier, 2},
            {Qt::Key_Right, Qt::ControlModifier, 3}, // "preview"
            {Qt::Key_Left, Qt::NoModifier, 2},
            {Qt::Key_Home, Qt::ControlModifier, 0},
        };
        for (const auto& move : moves) {
            QTest::keyClick(surface, move.key, move.modifiers);
            QCOMPARE(reading->cursorPosition(), move.position);
        }
    }

    // No control has a description that says its name again, which a screen reader would read
    // twice: the ramp's stops and commands, the colour buttons, the status bar's encoding.
    void nothingIsSaidTwice()
    {
        SettingsFolder folder;
        folder.writeStore(SettingsFolder::store() +
                          "[Ramp]\nStops=\"FF0000,00FF00,0000FF\"\nChosen=true\n");
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.controls().rampPanel->isVisible());
        QAccessible::setActive(true);
        QStringList described;
        walk(QAccessible::queryAccessibleInterface(&window), [&](QAccessibleInterface* node) {
            if (isPartOfAQtControl(node))
                return false;
            const QString description = node->text(QAccessible::Description);
            if (!description.isEmpty()) {
                described << node->object()->objectName();
                if (description == name(node))
                    QTest::qFail(qPrintable(QStringLiteral("said twice: ") + placeOf(node)),
                                 __FILE__, __LINE__);
            }
            return true;
        });
        if (QTest::currentTestFailed())
            return;
        for (const char* control : {"rampStop1", "rampStop3", "rampSpreadButton",
                                    "rampReverseButton", "rampRandomButton", "rampDownButton"})
            QVERIFY2(described.contains(QLatin1String(control)), control);
    }
};

RAINQUILL_APP_TEST_MAIN(TestAccessibility)

#include "test_accessibility.moc"
