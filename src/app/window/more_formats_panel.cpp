/*
 * Builds the panel of the "更多格式" tab: a list of targets grouped under family headings, two length
 * budgets, the formatting and blank-space options, three template fields, the output pane and a
 * status row. Each change the user makes to a control emits choicesChanged, except while
 * setChoices is filling the controls (m_applying). choices() reads the controls back into a
 * MoreFormatsSettings and setChoices writes one in. targetChosen disables the formatting boxes the
 * chosen target cannot write and shows the template fields only for the template target.
 * showResult fills the pane and the fit or problem line, which setBusy covers while a conversion
 * runs.
 */
#include "app/window/more_formats_panel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>

#include <limits>

namespace rainquill {

namespace {

// The engine's captions are plain char strings, so they are looked up under kTargetCaptionContext
// rather than this class's tr context.
QString targetCaption(const char* caption)
{
    return QCoreApplication::translate(kTargetCaptionContext, caption);
}

// The engine's targets offered in the window, family by family, each family under a heading
// that cannot be chosen; the first target is the one a new user starts with.
void fillTargetList(QComboBox* list)
{
    // The model is taken as a QStandardItemModel so that a heading's flags and font can be set
    // through its item.
    auto* model = qobject_cast<QStandardItemModel*>(list->model());
    // Families come in the order targetFamilies gives, and within each family the targets in the
    // order outputTargets gives.
    for (const TargetFamilyInfo& family : targetFamilies()) {
        bool headed = false;
        for (const OutputTarget& target : outputTargets()) {
            if (target.family != family.family || !target.inWindow)
                continue;
            // The heading is added only before a family's first target in the window, so a family
            // with no such target gets no heading.
            if (!headed) {
                list->addItem(targetCaption(family.caption));
                QStandardItem* heading = model->item(list->count() - 1);
                // A heading cannot be selected and carries no item data; firstTargetIndex and
                // choices() tell headings from targets by that empty data.
                heading->setFlags(Qt::NoItemFlags);
                QFont font = heading->font();
                font.setBold(true);
                heading->setFont(font);
                headed = true;
            }
            // The item data is the target's name as Latin-1; targetChosen converts it back with
            // toLatin1 to look the target up, and setChoices finds it with findData.
            list->addItem(targetCaption(target.caption),
                          QString::fromLatin1(target.name.data(), qsizetype(target.name.size())));
        }
    }
}

// The pane's background: light lavender, beside the other panes' light green, red, blue and
// yellow.
const QColor kPaneColour(240, 230, 255);
constexpr int kRowSpacing = 3;
constexpr int kMargin = 3;
constexpr int kLengthBoxWidth = 80;
// Low enough that the page, its template fields shown, fits the output area's fixed height.
constexpr int kPaneMinimumHeight = 32;

// Sets the object name and the spoken name and returns the same pointer, so it can wrap the `new`
// expression.
template <typename Widget> Widget* named(Widget* widget, const char* name, const QString& spoken)
{
    widget->setObjectName(QLatin1String(name));
    widget->setAccessibleName(spoken);
    return widget;
}

QHBoxLayout* row(QVBoxLayout* column)
{
    auto* layout = new QHBoxLayout;
    // Controls within a row sit twice as far apart as the rows themselves.
    layout->setSpacing(kRowSpacing * 2);
    column->addLayout(layout);
    return layout;
}

} // namespace

MoreFormatsPanel::MoreFormatsPanel(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kRowSpacing);

    QHBoxLayout* targetRow = row(column);
    auto* targetCaption = named(new QLabel(tr("格式："), this), "targetCaption", tr("格式："));
    targetList = named(new QComboBox(this), "targetList", tr("输出格式"));
    fillTargetList(targetList);
    targetList->setCurrentIndex(firstTargetIndex());
    targetCaption->setBuddy(targetList);
    targetRow->addWidget(targetCaption);
    targetRow->addWidget(targetList);
    // The stretch comes before the budgets, which the loop below also puts on this row, so they
    // sit at its right end.
    targetRow->addStretch(1);
    // Two budgets: a chat message's, every line for itself, and a post's, the whole text.
    const struct
    {
        // A reference to the panel's member pointer, so the loop assigns maxLineLengthBox and
        // maxLengthBox themselves.
        QSpinBox*& box;
        const char* name;
        const char* captionName;
        QString caption;
        QString spoken;
        QString tip;
    } budgets[] = {
        {maxLineLengthBox, "maxLineLengthBox", "maxLineLengthCaption", tr("每行最多："),
         tr("每行长度上限"),
         tr("每一行输出最多多少字（不含换行），如一条聊天消息；按 UTF-16 单位计，与“字数”"
            "相同：字母和常用汉字各算 1，表情符号和带组合附加符号的字算 2 或更多。"
            "放不下时每隔几列才换一次颜色。0 为不限。")},
        {maxLengthBox, "maxLengthBox", "maxLengthCaption", tr("总共最多："), tr("长度上限"),
         tr("输出最多多少字，按 UTF-16 单位计，与“字数”相同：字母和常用汉字各算 1，"
            "表情符号和带组合附加符号的字算 2 或更多。放不下时每隔几列才换一次颜色。0 为不限。")},
    };
    for (const auto& budget : budgets) {
        auto* caption = named(new QLabel(budget.caption, this), budget.captionName, budget.caption);
        budget.box = named(new QSpinBox(this), budget.name, budget.spoken);
        // Zero is the lowest value and shows as "不限" through the special value text; any positive
        // value is a limit.
        budget.box->setRange(0, std::numeric_limits<std::int32_t>::max());
        budget.box->setSpecialValueText(tr("不限"));
        budget.box->setToolTip(budget.tip);
        budget.box->setFixedWidth(kLengthBoxWidth);
        caption->setBuddy(budget.box);
        targetRow->addWidget(caption);
        targetRow->addWidget(budget.box);
    }

    QHBoxLayout* optionRow = row(column);
    // The index of each entry is the bit of that formatting in choices.formatting, and choices,
    // setChoices and targetChosen rely on that.
    const std::array<std::pair<const char*, QString>, kFormattingCount> formatting{{
        {"boldBox", tr("粗体")},
        {"italicBox", tr("斜体")},
        {"underlineBox", tr("底线")},
        {"strikeBox", tr("删除线")},
    }};
    for (std::size_t code = 0; code < kFormattingCount; ++code) {
        const auto& [name, caption] = formatting[code];
        formattingBoxes[code] = named(new QCheckBox(caption, this), name, caption);
        optionRow->addWidget(formattingBoxes[code]);
    }
    plainSpacesBox =
        named(new QCheckBox(tr("空白不着色"), this), "plainSpacesBox", tr("空白不着色"));
    plainSpacesBox->setToolTip(tr("空白沿用前面的颜色，行首的空白不着色；输出只会更短。"));
    optionRow->addWidget(plainSpacesBox);
    optionRow->addStretch(1);

    QHBoxLayout* templateRow = row(column);
    const QString placeholders =
        tr("{hex} 为 rrggbb，{HEX} 为 RRGGBB，{r} {g} {b} 为 0–255 的色值；{{ 和 }} 写出大括号。");
    const struct
    {
        QLineEdit*& edit;
        const char* name;
        const char* captionName;
        QString caption;
        QString spoken;
        QString example;
        QString tip;
    } fields[] = {
        {templateOpen, "templateOpen", "templateOpenCaption", tr("开头："), tr("模板开头"),
         QStringLiteral("[color=#{HEX}]"), tr("每段颜色之前写出的文字。") + placeholders},
        {templateClose, "templateClose", "templateCloseCaption", tr("结尾："), tr("模板结尾"),
         QStringLiteral("[/color]"), tr("每段颜色之后写出的文字。") + placeholders},
        {templateLineEnd, "templateLineEnd", "templateLineEndCaption", tr("行尾："), tr("模板行尾"),
         QStringLiteral("<br>"), tr("每次换行之前写出的文字，不含颜色。")},
    };
    for (const auto& field : fields) {
        auto* caption = named(new QLabel(field.caption, this), field.captionName, field.caption);
        field.edit = named(new QLineEdit(this), field.name, field.spoken);
        // The example shows only while the field is empty; it is never the field's text.
        field.edit->setPlaceholderText(field.example);
        field.edit->setToolTip(field.tip);
        caption->setBuddy(field.edit);
        templateRow->addWidget(caption);
        templateRow->addWidget(field.edit, 1);
        // Both the captions and the edits are kept so that targetChosen shows or hides the whole
        // row together.
        m_templateControls << caption << field.edit;
    }

    pane = named(new TextPane(this), "moreFormatsPane", tr("更多格式输出"));
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Base, kPaneColour);
    pane->setPalette(palette);
    pane->setMinimumHeight(kPaneMinimumHeight);
    column->addWidget(pane, 1);

    QHBoxLayout* statusRow = row(column);
    fitLine = named(new QLabel(this), "fitLine", tr("长度结果"));
    // An Ignored horizontal policy lets a long fit message be clipped instead of widening the
    // window.
    fitLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    countLabel = named(new QLabel(this), "moreFormatsCount", tr("更多格式字数"));
    statusRow->addWidget(fitLine, 1);
    statusRow->addWidget(countLabel);

    // targetChosen runs on every change, including those made by setChoices, but choicesChanged is
    // emitted only for the user's changes.
    connect(targetList, &QComboBox::currentIndexChanged, this, [this] {
        targetChosen();
        if (!m_applying)
            emit choicesChanged();
    });
    for (QLineEdit* edit : {templateOpen, templateClose, templateLineEnd})
        connect(edit, &QLineEdit::textEdited, this, &MoreFormatsPanel::choicesChanged);
    for (QCheckBox* box : formattingBoxes)
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!m_applying)
                emit choicesChanged();
        });
    connect(plainSpacesBox, &QCheckBox::toggled, this, [this] {
        if (!m_applying)
            emit choicesChanged();
    });
    for (QSpinBox* box : {maxLineLengthBox, maxLengthBox})
        connect(box, &QSpinBox::valueChanged, this, [this] {
            if (!m_applying)
                emit choicesChanged();
        });
    connect(pane, &QPlainTextEdit::textChanged, this, &MoreFormatsPanel::showCount);

    // Puts the controls in line with the first target before any settings are applied.
    targetChosen();
    showCount();
}

MoreFormatsSettings MoreFormatsPanel::choices() const
{
    MoreFormatsSettings choices;
    // With no current item this is an empty string.
    choices.target = targetList->currentData().toString();
    for (std::size_t code = 0; code < kFormattingCount; ++code) {
        if (formattingBoxes[code]->isChecked())
            choices.formatting |= 1u << code;
    }
    choices.plainSpaces = plainSpacesBox->isChecked();
    choices.maxLength = maxLengthBox->value();
    choices.maxLineLength = maxLineLengthBox->value();
    choices.templateOpen = templateOpen->text();
    choices.templateClose = templateClose->text();
    choices.templateLineEnd = templateLineEnd->text();
    return choices;
}

void MoreFormatsPanel::setChoices(const MoreFormatsSettings& choices)
{
    // Suppresses choicesChanged for the many signals set below; targetChosen then runs once more,
    // after the flag is cleared.
    m_applying = true;
    const int chosen = targetList->findData(choices.target);
    // A stored name that no longer matches an item falls back to the first selectable target.
    targetList->setCurrentIndex(chosen >= 0 ? chosen : firstTargetIndex());
    for (std::size_t code = 0; code < kFormattingCount; ++code)
        formattingBoxes[code]->setChecked((choices.formatting >> code) & 1u);
    plainSpacesBox->setChecked(choices.plainSpaces);
    // QSpinBox clamps the value to its range, so a negative value shows as 0, "不限".
    maxLengthBox->setValue(choices.maxLength);
    maxLineLengthBox->setValue(choices.maxLineLength);
    templateOpen->setText(choices.templateOpen);
    templateClose->setText(choices.templateClose);
    templateLineEnd->setText(choices.templateLineEnd);
    m_applying = false;
    targetChosen();
}

int MoreFormatsPanel::firstTargetIndex() const
{
    for (int i = 0; i < targetList->count(); ++i) {
        // Headings have empty data, so this skips them; it returns -1 when the list holds no
        // target.
        if (!targetList->itemData(i).toString().isEmpty())
            return i;
    }
    return -1;
}

void MoreFormatsPanel::targetChosen()
{
    const QByteArray name = targetList->currentData().toString().toLatin1();
    const OutputTarget* target =
        findOutputTarget(std::string_view(name.constData(), std::size_t(name.size())));
    // With no target found, no formatting counts as unwritable and every box stays enabled.
    const unsigned unwritable = target ? unwritableFormatting(*target, kAllFormatting) : 0;
    for (std::size_t code = 0; code < kFormattingCount; ++code) {
        // For example, if unwritable is 4, only the box with code 2 is disabled.
        const bool writable = (unwritable & (1u << code)) == 0;
        formattingBoxes[code]->setEnabled(writable);
        // A box keeps its tick for the targets that can write it.
        formattingBoxes[code]->setToolTip(writable ? QString() : tr("所选格式没有这种代码。"));
    }
    const bool isTemplate = target && target->id == TargetId::Template;
    for (QWidget* control : std::as_const(m_templateControls))
        control->setVisible(isTemplate);
}

void MoreFormatsPanel::showResult(const MoreFormatsResult& result)
{
    pane->replaceText(result.text);
    // A problem takes the place of the fit text; the line is kept so that setBusy(false) can put
    // it back.
    m_resultLine = result.problem ? problemText(*result.problem) : fitText(result);
    fitLine->setText(m_resultLine);
}

QString MoreFormatsPanel::fitText(const MoreFormatsResult& result) const
{
    const TargetFit& fit = result.fit;
    if (!fit.fits && !fit.linesFit)
        return tr("放不下：第 %1 行最短为 %2 字，每行上限 %3 字")
            .arg(fit.line + 1)
            .arg(fit.lineLength)
            .arg(*result.maxLineLength);
    // Every line fits but the whole text does not.
    if (!fit.fits)
        return tr("放不下：上限 %1 字，最短为 %2 字").arg(*result.maxLength).arg(fit.length);
    // Everything fits: one part per budget that is set, and an empty line when neither is set; for
    // example step 3, length 80 and limit 100 give "每 3 列换一次颜色：80 字（上限 100）".
    QStringList parts;
    if (result.maxLineLength)
        parts << tr("最长一行 %1 字（每行上限 %2）").arg(fit.lineLength).arg(*result.maxLineLength);
    if (result.maxLength)
        parts << tr("%1 字（上限 %2）").arg(fit.length).arg(*result.maxLength);
    if (parts.isEmpty())
        return QString();
    return tr("每 %1 列换一次颜色：%2").arg(fit.step).arg(parts.join(tr("，")));
}

void MoreFormatsPanel::setBusy(bool busy)
{
    // Turning busy off restores the last result line that showResult kept.
    fitLine->setText(busy ? tr("正在转换…") : m_resultLine);
}

QString MoreFormatsPanel::problemText(const MoreFormatsProblem& problem) const
{
    QString field;
    switch (problem.field) {
    case MoreFormatsProblem::Field::Open:
        field = tr("模板开头");
        break;
    case MoreFormatsProblem::Field::Close:
        field = tr("模板结尾");
        break;
    case MoreFormatsProblem::Field::LineEnd:
        field = tr("模板行尾");
        break;
    }
    // A problem without a pattern error means that the field was left empty.
    if (!problem.error)
        return tr("请填写%1。").arg(field);
    const QString placeholder = QString::fromStdU16String(problem.error->placeholder());
    switch (problem.error->kind()) {
    case ColourPattern::Error::Kind::UnclosedPlaceholder:
        return tr("%1：占位符 %2 没有闭合。").arg(field, placeholder);
    case ColourPattern::Error::Kind::UnknownPlaceholder:
        return tr("%1：没有 %2 这个占位符。").arg(field, placeholder);
    case ColourPattern::Error::Kind::NoColour:
        return tr("%1：不能含颜色占位符 %2。").arg(field, placeholder);
    case ColourPattern::Error::Kind::SingleBrace:
        return tr("%1：单独的 }，大括号请写 }}。").arg(field);
    }
    // Reached only for a kind outside those handled above.
    return QString();
}

void MoreFormatsPanel::showCount()
{
    // The count is refreshed on every change of the pane's text, through the textChanged
    // connection.
    countLabel->setText(tr("字数：%1").arg(pane->textLength()));
}

QList<QWidget*> MoreFormatsPanel::focusOrder() const
{
    // The order follows the rows top to bottom and left to right; the template fields are included
    // even while they are hidden.
    QList<QWidget*> order{targetList, maxLineLengthBox, maxLengthBox};
    for (QCheckBox* box : formattingBoxes)
        order << box;
    order << plainSpacesBox << templateOpen << templateClose << templateLineEnd << pane;
    return order;
}

} // namespace rainquill
