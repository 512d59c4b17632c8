#pragma once

#include <QDialog>

class QLabel;
class QModelIndex;
class QScreen;
class QLineEdit;
class QListView;
class QPushButton;
class QSortFilterProxyModel;

namespace rainquill {

class PresetListModel;
class WindowPresets;

// All saved presets in a list, however many: each with a strip of its colours, found by a part
// of its name, renamed in place (F2 or a second click), put in order by dragging, applied with a
// double click or Enter, and deleted or exported several at a time. What it does goes through the
// window's preset steps (WindowPresets), as the menu's actions do.
class PresetsManager : public QDialog
{
    Q_OBJECT
public:
    PresetsManager(WindowPresets& presets, QWidget* parent);
    ~PresetsManager() override;

    QListView* list() const { return m_list; }
    QLineEdit* searchField() const { return m_search; }
    // The names of the presets selected, in list order.
    QStringList selectedNames() const;
    // Selects the presets of those names (and no others), the first of them made current.
    void selectNames(const QStringList& names);

    // The buttons' steps, their dialogs included.
    void applyCurrent();
    void renameCurrent();
    void askToRemoveSelected();
    void askToExportSelected();

    // As large as it is made, or as the screen's room allows.
    void fitScreen(const QScreen* screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The row current and selected alone; nothing for an invalid index.
    void makeCurrent(const QModelIndex& index);
    void updateButtons();
    void updateCount();

    WindowPresets& m_presets;
    PresetListModel* m_model;
    QSortFilterProxyModel* m_filter;
    QLineEdit* m_search;
    QListView* m_list;
    QLabel* m_count;
    QPushButton* m_apply;
    QPushButton* m_rename;
    QPushButton* m_remove;
    QPushButton* m_export;
};

} // namespace rainquill
