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

// All the text of the browser's nodes under node.
QString textUnder(QAccessibleInterface* node)
{
    QString text;
    walk(node, [&text](QAccessibleInterface* n) {
        text += name(n) + u'\n';
        return true;
    });
    return text;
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

        // The preview is named, and its document holds the converted text.
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(window.previewView()->widget());
        QCOMPARE(name(view), QStringLiteral("预览"));
        QCOMPARE(name(view->parent()), QStringLiteral("预览页")); // no pane in between
        QTRY_VERIFY_WITH_TIMEOUT(view->childCount() == 1 &&
                                     textUnder(view->child(0)).contains(secondLine),
                                 20000);
        QAccessibleInterface* document = view->child(0);
        QVERIFY(textUnder(document).contains(firstLine));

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

        // With the focus in the preview, the focused part is the preview by name.
        window.controls().previewHolder->setFocus();
        QTRY_VERIFY(window.previewView()->widget()->isAncestorOf(QApplication::focusWidget()));
        QTRY_COMPARE(name(QAccessible::queryAccessibleInterface(QApplication::focusWidget())),
                     QStringLiteral("预览"));
    }
};

RAINQUILL_APP_TEST_MAIN(TestAccessibility)

#include "test_accessibility.moc"
