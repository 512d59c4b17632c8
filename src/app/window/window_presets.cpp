#include "app/window/window_presets.h"

#include "app/window/main_window.h"
#include "app/settings/rainquill_error.h"
#include "app_info.h"
#include "swatch/catalogue.h"
#include "swatch/style_slots.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QStandardPaths>
#include <QToolButton>

namespace rainquill {

namespace {

// A name as a menu item shows it: "&" marks no shortcut key there.
QString itemText(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

// Errors about a file rather than about a preset's name.
bool isFileError(PresetError error)
{
    switch (error) {
    case PresetError::Unreadable:
    case PresetError::Malformed:
    case PresetError::NewerVersion:
    case PresetError::WriteFailed:
    case PresetError::SavingBlocked:
        return true;
    default:
        return false;
    }
}

// A file name for a preset's name: no folders in it.
QString fileNameFor(QString name)
{
    static const QString kFolderMarks = QStringLiteral("/\\");
    for (QChar& c : name) {
        if (kFolderMarks.contains(c))
            c = u'_';
    }
    return name + QStringLiteral(".json");
}

} // namespace

WindowPresets::WindowPresets(MainWindow& window, ColourSlots& colourSlots)
    : m_window(window), m_slots(colourSlots)
{
    m_store.load();
    buildMenu();

    const WindowControls& c = m_window.controls();
    c.presetsButton->setMenu(m_menu);
    connect(c.swatchView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        showMenu(m_window.controls().swatchView->mapToGlobal(pos));
    });
    // From the keyboard: the menu key, or Shift+F10, in the style list (the button takes no focus).
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto* shortcut = new QShortcut(keys, c.styleList, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            const QToolButton* button = m_window.controls().presetsButton;
            showMenu(button->mapToGlobal(QPoint(0, button->height())));
        });
    }
    connect(&m_window.conversions(), &ConversionController::busyChanged, this,
            &WindowPresets::setHeld);
    // Told over the window once it is shown, not while it is being made.
    QMetaObject::invokeMethod(this, &WindowPresets::tellLoadProblem, Qt::QueuedConnection);
}

void WindowPresets::buildMenu()
{
    m_menu = new QMenu(tr("预设"), &m_window);
    m_menu->setObjectName(QStringLiteral("presetsMenu"));
    // A menu is a window of its own; it takes the main window's font all the same.
    m_menu->setAttribute(Qt::WA_WindowPropagation);

    m_listEnd = m_menu->addSeparator();
    QAction* save = m_menu->addAction(tr("保存为预设…"));
    save->setObjectName(QStringLiteral("savePresetAction"));
    connect(save, &QAction::triggered, this, [this] { askToSave(); });
    m_renameMenu = m_menu->addMenu(tr("重命名预设"));
    m_renameMenu->setObjectName(QStringLiteral("renamePresetMenu"));
    m_removeMenu = m_menu->addMenu(tr("删除预设"));
    m_removeMenu->setObjectName(QStringLiteral("removePresetMenu"));
    m_exportMenu = m_menu->addMenu(tr("导出预设"));
    m_exportMenu->setObjectName(QStringLiteral("exportPresetMenu"));
    QAction* import = m_menu->addAction(tr("导入预设…"));
    import->setObjectName(QStringLiteral("importPresetsAction"));
    connect(import, &QAction::triggered, this, [this] { askToImport(); });

    m_menu->addSeparator();
    m_reverseAction = m_menu->addAction(tr("反转颜色"));
    m_reverseAction->setObjectName(QStringLiteral("reverseColoursAction"));
    connect(m_reverseAction, &QAction::triggered, this, [this] { reverseColours(); });
    m_menu->addAction(m_window.history().undoAction());
    m_menu->addAction(m_window.history().redoAction());

    m_menu->addSeparator();
    auto* mixings = new QActionGroup(m_menu);
    m_standardMixing = m_menu->addAction(tr("混色：标准"));
    m_standardMixing->setObjectName(QStringLiteral("standardMixingAction"));
    m_oklabMixing = m_menu->addAction(tr("混色：感知 (OKLab)"));
    m_oklabMixing->setObjectName(QStringLiteral("oklabMixingAction"));
    for (QAction* action : {m_standardMixing, m_oklabMixing}) {
        action->setCheckable(true);
        mixings->addAction(action);
    }
    (mixing() == Mixing::Oklab ? m_oklabMixing : m_standardMixing)->setChecked(true);
    connect(m_standardMixing, &QAction::triggered, this, [this] { setMixing(Mixing::Standard); });
    connect(m_oklabMixing, &QAction::triggered, this, [this] { setMixing(Mixing::Oklab); });

    // Without a style there is nothing to turn round.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        m_reverseAction->setEnabled(m_window.controls().styleList->currentIndex() != kNoStyle);
        (mixing() == Mixing::Oklab ? m_oklabMixing : m_standardMixing)->setChecked(true);
    });
    listPresets();
}

// The presets, built-ins first, above the menu's commands; the saved ones again in the rename and
// delete menus, and all of them in the export menu.
void WindowPresets::listPresets()
{
    qDeleteAll(m_presetActions);
    m_presetActions.clear();
    for (QMenu* menu : {m_renameMenu, m_removeMenu, m_exportMenu})
        menu->clear();

    bool savedListed = false;
    for (const Preset& preset : m_store.presets()) {
        if (!preset.isBuiltIn() && !savedListed) {
            auto* separator = new QAction(m_menu);
            separator->setSeparator(true);
            m_menu->insertAction(m_listEnd, separator);
            m_presetActions << separator;
            savedListed = true;
        }
        auto* apply = new QAction(itemText(preset.displayName()), m_menu);
        apply->setData(preset.name);
        connect(apply, &QAction::triggered, this, [this, preset] { this->apply(preset); });
        m_menu->insertAction(m_listEnd, apply);
        m_presetActions << apply;

        const QString name = preset.name;
        const QString shown = preset.displayName();
        m_exportMenu->addAction(itemText(shown) + u'…', this,
                                [this, name, shown] { askToExport({name}, shown); });
        if (!preset.isBuiltIn()) {
            m_renameMenu->addAction(itemText(name) + u'…', this,
                                    [this, name] { askToRename(name); });
            m_removeMenu->addAction(itemText(name) + u'…', this,
                                    [this, name] { askToRemove(name); });
        }
    }
    m_exportMenu->addSeparator();
    QAction* all = m_exportMenu->addAction(tr("全部已保存的预设…"), this,
                                           [this] { askToExport({}, tr("预设")); });
    all->setEnabled(savedListed);
    m_renameMenu->menuAction()->setEnabled(savedListed);
    m_removeMenu->menuAction()->setEnabled(savedListed);
}

void WindowPresets::showMenu(const QPoint& globalPos)
{
    if (m_menu->isEnabled())
        m_menu->popup(globalPos);
}

// The menu waits while a long conversion runs, as the style list and the colour buttons do.
void WindowPresets::setHeld(bool held)
{
    m_menu->setEnabled(!held);
    m_window.controls().presetsButton->setEnabled(!held);
}

Preset WindowPresets::currentColourSet(const QString& name) const
{
    Preset preset;
    preset.name = name;
    preset.colours = m_slots.colours();
    preset.style = m_window.controls().styleList->currentIndex();
    preset.background = m_slots.background();
    return preset;
}

void WindowPresets::apply(const Preset& preset)
{
    const ColourState before = m_window.colourState();
    m_slots.setColours(preset.colours);
    m_slots.setColour(m_slots.backgroundButton(), preset.background);
    const bool known = preset.style >= 0 && preset.style < kStyleCount;
    m_window.controls().styleList->setCurrentIndex(known ? preset.style : kNoStyle);
    m_window.recordColourChange(before, tr("应用预设", "history"));
    m_window.styleChanged();
}

QString WindowPresets::problemText(PresetError error, const QString& subject,
                                   const PresetFileProblem& problem)
{
    const QString path = QDir::toNativeSeparators(subject);
    switch (error) {
    case PresetError::None:
        break;
    case PresetError::EmptyName:
        return tr("预设的名称不能是空白。");
    case PresetError::NameTaken:
        return tr("已经有名为“%1”的预设。").arg(subject);
    case PresetError::NotFound:
        return tr("找不到名为“%1”的预设。").arg(subject);
    case PresetError::BuiltIn:
        return tr("“%1”是内置预设，不能改名、替换或删除。").arg(subject);
    case PresetError::Unreadable:
        return tr("无法读取文件“%1”：%2").arg(path, problem.systemText);
    case PresetError::Malformed:
        if (problem.byteOffset >= 0) {
            return tr("文件“%1”不是预设文件：第 %2 字节处的 JSON 有误（%3）。")
                .arg(path, QString::number(problem.byteOffset), problem.systemText);
        }
        if (problem.presetNumber > 0) {
            return tr("文件“%1”中的第 %2 个预设有误。")
                .arg(path, QString::number(problem.presetNumber));
        }
        return tr("文件“%1”不是预设文件。").arg(path);
    case PresetError::NewerVersion:
        return tr("文件“%1”是较新版本的预设文件（第 %2 版），这个版本的程序无法读取。")
            .arg(path, QString::number(problem.version));
    case PresetError::WriteFailed:
        return tr("无法写入文件“%1”：%2").arg(path, problem.systemText);
    case PresetError::SavingBlocked:
        return tr("预设文件“%1”无法读取；为免覆盖其中的预设，在它修好或移走之前不能保存预设。")
            .arg(path);
    }
    return QString();
}

void WindowPresets::check(PresetError error, const QString& name, const QString& path) const
{
    if (error == PresetError::None)
        return;
    QString subject = isFileError(error) ? path : name;
    if (error == PresetError::BuiltIn) // as the menu shows it
        subject = m_store.find(name).value_or(Preset{name}).displayName();
    throw RainquillError(problemText(error, subject, m_store.lastProblem()));
}

void WindowPresets::saveAs(const QString& name)
{
    const QList<Preset> before = m_store.savedPresets();
    check(m_store.add(currentColourSet(name)), name.trimmed(), m_store.filePath());
    listPresets();
    recordPresetsChange(before, tr("保存预设", "history"));
}

void WindowPresets::replace(const QString& name)
{
    const QList<Preset> before = m_store.savedPresets();
    check(m_store.replace(currentColourSet(name)), name, m_store.filePath());
    listPresets();
    recordPresetsChange(before, tr("保存预设", "history"));
}

void WindowPresets::rename(const QString& from, const QString& to)
{
    const QList<Preset> before = m_store.savedPresets();
    const PresetError error = m_store.rename(from, to);
    check(error, error == PresetError::NameTaken ? to.trimmed() : from, m_store.filePath());
    listPresets();
    recordPresetsChange(before, tr("重命名预设", "history"));
}

void WindowPresets::remove(const QString& name)
{
    const QList<Preset> before = m_store.savedPresets();
    check(m_store.remove(name), name, m_store.filePath());
    listPresets();
    recordPresetsChange(before, tr("删除预设", "history"));
}

void WindowPresets::recordPresetsChange(const QList<Preset>& before, const QString& what)
{
    m_window.history().record<QList<Preset>>(
        what, before, m_store.savedPresets(),
        [this](const QList<Preset>& saved) { return putSavedPresets(saved); });
}

bool WindowPresets::putSavedPresets(const QList<Preset>& saved)
{
    const PresetError error = m_store.restore(saved);
    listPresets();
    if (error == PresetError::None)
        return true;
    telling([&] { check(error, QString(), m_store.filePath()); });
    return false;
}

void WindowPresets::exportTo(const QString& path, const QStringList& names)
{
    for (const QString& name : names) {
        if (!m_store.find(name))
            check(PresetError::NotFound, name, path);
    }
    check(m_store.exportTo(path, names), QString(), path);
}

QStringList WindowPresets::importFrom(const QString& path)
{
    QStringList added;
    const QList<Preset> before = m_store.savedPresets();
    const PresetError error = m_store.importFrom(path, &added);
    // A file that failed to read is the imported one; one that failed to write is the store's.
    const bool storeFailed =
        error == PresetError::WriteFailed || error == PresetError::SavingBlocked;
    check(error, QString(), storeFailed ? m_store.filePath() : path);
    listPresets();
    recordPresetsChange(before, tr("导入预设", "history"));
    return added;
}

void WindowPresets::reverseColours()
{
    const int style = m_window.controls().styleList->currentIndex();
    const ColourState before = m_window.colourState();
    m_slots.setColours(reversedStyleColours(style, m_slots.colours()));
    m_window.recordColourChange(before, tr("反转颜色", "history"));
    m_slots.paint(style);
    m_window.convertAndPreview();
}

Mixing WindowPresets::mixing() const
{
    return m_slots.mixing();
}

void WindowPresets::setMixing(Mixing mixing)
{
    (mixing == Mixing::Oklab ? m_oklabMixing : m_standardMixing)->setChecked(true);
    if (mixing == m_slots.mixing())
        return;
    const ColourState before = m_window.colourState();
    m_slots.setMixing(mixing);
    m_window.recordColourChange(before, tr("混色更改", "history"));
    m_slots.paint(m_window.controls().styleList->currentIndex());
    m_window.convertAndPreview();
}

template <typename Step> void WindowPresets::telling(Step step)
{
    try {
        step();
    } catch (const RainquillError& error) {
        tell(QMessageBox::Warning, error.message());
    }
}

void WindowPresets::tell(QMessageBox::Icon icon, const QString& text, const QString& detail) const
{
    QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), text, QMessageBox::Ok, &m_window);
    box.setInformativeText(detail);
    box.exec();
}

void WindowPresets::tellLoadProblem()
{
    const std::optional<PresetStore::LoadProblem> problem = m_store.takeLoadProblem();
    if (!problem)
        return;
    const QString path = QDir::toNativeSeparators(m_store.filePath());
    const QString text =
        problem->setAsidePath.isEmpty()
            ? tr("预设文件“%1”无法读取，仍留在原处。在它修好或移走之前，预设不会保存。").arg(path)
            : tr("预设文件“%1”无法读取，已改名为“%2”留存。内置预设照常可用，"
                 "新保存的预设会存入新的预设文件。")
                  .arg(path, QDir::toNativeSeparators(problem->setAsidePath));
    tell(QMessageBox::Warning, text, problemText(problem->file.error, path, problem->file));
}

QString WindowPresets::fileFolder() const
{
    if (!m_lastFolder.isEmpty())
        return m_lastFolder;
    // Qt names ~/Documents whether or not there is such a folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString WindowPresets::fileFilter()
{
    return tr("预设文件 (*.json)") + QStringLiteral(";;") + tr("所有文件 (*)");
}

void WindowPresets::askToSave()
{
    bool ok = false;
    const QString name =
        QInputDialog::getText(&m_window, tr("保存为预设"), tr("预设名称："), QLineEdit::Normal,
                              m_store.uniqueName(tr("我的预设")), &ok)
            .trimmed();
    if (!ok)
        return;
    telling([&] {
        const std::optional<Preset> existing = m_store.find(name);
        if (!existing || existing->isBuiltIn()) {
            saveAs(name);
            return;
        }
        const auto answer =
            QMessageBox::question(&m_window, tr("保存为预设"),
                                  tr("已经有名为“%1”的预设。要用现在的颜色替换它吗？").arg(name),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes)
            replace(name);
    });
}

void WindowPresets::askToRename(const QString& name)
{
    bool ok = false;
    const QString to = QInputDialog::getText(&m_window, tr("重命名预设"), tr("新的名称："),
                                             QLineEdit::Normal, name, &ok);
    if (ok)
        telling([&] { rename(name, to); });
}

void WindowPresets::askToRemove(const QString& name)
{
    const auto answer =
        QMessageBox::question(&m_window, tr("删除预设"), tr("要删除预设“%1”吗？").arg(name),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        telling([&] { remove(name); });
}

void WindowPresets::askToExport(const QStringList& names, const QString& suggestedName)
{
    QFileDialog dialog(&m_window, tr("导出预设"), fileFolder(), fileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.selectFile(fileNameFor(suggestedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    m_lastFolder = QFileInfo(path).absolutePath();
    telling([&] { exportTo(path, names); });
}

void WindowPresets::askToImport()
{
    const QString path =
        QFileDialog::getOpenFileName(&m_window, tr("导入预设"), fileFolder(), fileFilter());
    if (path.isEmpty())
        return;
    m_lastFolder = QFileInfo(path).absolutePath();
    telling([&] {
        const QStringList added = importFrom(path);
        const QString file = QDir::toNativeSeparators(path);
        if (added.isEmpty()) {
            tell(QMessageBox::Information,
                 tr("文件“%1”中的预设都已经有了，没有导入新的预设。").arg(file));
        } else {
            tell(QMessageBox::Information,
                 tr("已从文件“%1”导入 %n 个预设。", nullptr, int(added.size())).arg(file),
                 added.join(u'\n'));
        }
    });
}

} // namespace rainquill
