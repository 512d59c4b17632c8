<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en_US">
<context>
    <name>Preset</name>
    <message>
        <source>彩虹</source>
        <translation>Rainbow</translation>
    </message>
    <message>
        <source>日落</source>
        <translation>Sunset</translation>
    </message>
    <message>
        <source>海洋</source>
        <translation>Ocean</translation>
    </message>
    <message>
        <source>森林</source>
        <translation>Forest</translation>
    </message>
    <message>
        <source>霓虹</source>
        <translation>Neon</translation>
    </message>
    <message>
        <source>粉彩</source>
        <translation>Pastel</translation>
    </message>
    <message>
        <source>极光</source>
        <translation>Aurora</translation>
    </message>
    <message>
        <source>未命名预设</source>
        <translation>Unnamed preset</translation>
    </message>
</context>
<context>
    <name>StyleCatalogue</name>
    <message>
        <source>基本型一</source>
        <translation>Basic 1</translation>
    </message>
    <message>
        <source>基本型二</source>
        <translation>Basic 2</translation>
    </message>
    <message>
        <source>基本型三</source>
        <translation>Basic 3</translation>
    </message>
    <message>
        <source>基本型四</source>
        <translation>Basic 4</translation>
    </message>
    <message>
        <source>进阶型</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>高阶型</source>
        <translation>Expert</translation>
    </message>
    <message>
        <source>专业型</source>
        <translation>Professional</translation>
    </message>
    <message>
        <source>多色渐变</source>
        <translation>Colour ramp</translation>
    </message>
</context>
<context>
    <name>rainquill::AboutDialog</name>
    <message>
        <source>蒹葭苍苍，白露为霜。所谓伊人，在水一方。溯洄从之，道阻且长。溯游从之，宛在水中央。</source>
        <translation>The reeds grow thick, the white dew turns to frost. The one I long for is somewhere across the water. Upstream I seek her: the way is hard and long. Downstream I seek her: she seems to stand amid the stream.</translation>
    </message>
    <message>
        <source>（出自《诗经》〈蒹葭〉篇）</source>
        <translation> (from the Book of Songs, “Reeds”)</translation>
    </message>
    <message>
        <source>　　这是一套可以将文字变成五彩
缤纷的渐变彩色文字，有七种型态
可选，颜色可自由搭配，按鼠标左
键打开颜色对话框让您选色；按鼠
标右键则是直接从萤幕上选色，且
即时预览，并直接产生论坛采用的
BB CODE 及做网页用的 HTML TAG
两种标籤语法供应用，美化网页，
还能选择预览的背景颜色唷～希望
各位能够善加利用 ^_^</source>
        <translation>  A tool that turns plain text
into colourful gradient text.
Seven styles to choose from,
colours as you like them: a
left click opens the colour
chooser, a right click picks
a colour off the screen. See
it at once, and get BB CODE
for forums and HTML TAG for
web pages. You can even pick
the preview's background.
Enjoy ^_^</translation>
    </message>
    <message>
        <source>意见回馈</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>关于这套软体...</source>
        <translation>About this program...</translation>
    </message>
    <message>
        <source>软体名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>文字美化工具</source>
        <translation>Text beautifier</translation>
    </message>
    <message>
        <source>软体版本：</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>(专业版)</source>
        <translation>(Pro)</translation>
    </message>
    <message>
        <source>软体性质：</source>
        <translation>Licence:</translation>
    </message>
    <message>
        <source>简体中文：</source>
        <translation>Translation:</translation>
    </message>
    <message>
        <source>软体简介：</source>
        <translation>About:</translation>
    </message>
    <message>
        <source>软体简介</source>
        <translation>About the program</translation>
    </message>
    <message>
        <source>作者：</source>
        <translation>Author:</translation>
    </message>
    <message>
        <source>若有发现程式臭虫或有良好的建议，请来信^_^</source>
        <translation>Found a bug or have a good idea? Write to me ^_^</translation>
    </message>
    <message>
        <source>国籍：</source>
        <translation>Country:</translation>
    </message>
    <message>
        <source>新加坡</source>
        <translation>Singapore</translation>
    </message>
    <message>
        <source>就读学校：</source>
        <translation>School:</translation>
    </message>
    <message>
        <source>特别感谢：</source>
        <translation>Thanks to:</translation>
    </message>
    <message>
        <source>协助开发：</source>
        <translation>Development:</translation>
    </message>
    <message>
        <source>协助测试：</source>
        <translation>Testing:</translation>
    </message>
    <message>
        <source>发布论坛１：</source>
        <translation>Forum 1:</translation>
    </message>
    <message>
        <source>论坛位址：</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>发布论坛２：</source>
        <translation>Forum 2:</translation>
    </message>
    <message>
        <source>横幅框</source>
        <translation> banner frame</translation>
    </message>
    <message>
        <source>横幅</source>
        <translation> banner</translation>
    </message>
</context>
<context>
    <name>rainquill::ColourButton</name>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>单击选择颜色，右键从屏幕取色（键盘：菜单键）</source>
        <translation>Click to choose a colour, right-click to pick one from the screen (keyboard: the menu key)</translation>
    </message>
</context>
<context>
    <name>rainquill::EyedropperWindow</name>
    <message>
        <source>屏幕取色</source>
        <translation>Screen colour picker</translation>
    </message>
</context>
<context>
    <name>rainquill::ImportDialog</name>
    <message>
        <source>没有找到颜色代码：这段文字不是渐变文字。</source>
        <translation>No colour codes found: this is not gradient text.</translation>
    </message>
    <message>
        <source>格式：%1</source>
        <translation>Format: %1</translation>
    </message>
    <message>
        <source>在第 %1 行第 %2 列停止读取（%3），只导入之前的部分。</source>
        <translation>Reading stopped at line %1, column %2 (%3); only what comes before it is imported.</translation>
    </message>
    <message>
        <source>粘贴渐变文字（BBCode、HTML、Minecraft 代码、MiniMessage 等），或从文件打开：</source>
        <translation>Paste gradient text (BBCode, HTML, Minecraft codes, MiniMessage, …) or open a file:</translation>
    </message>
    <message>
        <source>渐变文字</source>
        <translation>Gradient text</translation>
    </message>
    <message>
        <source>打开文件…</source>
        <translation>Open file…</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>正在读取…</source>
        <translation>Reading…</translation>
    </message>
    <message>
        <source>打开渐变文字</source>
        <translation>Open gradient text</translation>
    </message>
    <message>
        <source>文字文件 (*.txt *.htm *.html *.json)</source>
        <translation>Text files (*.txt *.htm *.html *.json)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>这段文字不是渐变文字：像颜色代码的字符（如“R&amp;D”里的“&amp;D”）几乎没有给文字上色。</source>
        <translation>This text is not gradient text: what look like colour codes (such as the "&amp;D" of "R&amp;D") colour hardly any of it.</translation>
    </message>
    <message>
        <source>渐变文字导入</source>
        <translation>Import Gradient Text</translation>
    </message>
</context>
<context>
    <name>rainquill::InputEncodingButton</name>
    <message>
        <source>原文文件的编码</source>
        <translation>Encoding of the input's file</translation>
    </message>
    <message>
        <source>“%1”读作 %2。文字不对时，可在这里选另一种编码重新读入。</source>
        <translation>“%1” was read as %2. If the text looks wrong, pick another encoding here to read it again.</translation>
    </message>
</context>
<context>
    <name>rainquill::MainWindow</name>
    <message>
        <source>预览无法显示：文字太多，预览页面过大。
转换结果不受影响，可在 BB Code、BB Code(#) 和 HTML Tag 分页中查看和复制。</source>
        <translation>The preview cannot be shown: the text is too long for a preview page.
The conversion is not affected: view and copy it on the BB Code, BB Code(#) and HTML Tag tabs.</translation>
    </message>
    <message>
        <source>正在转换…</source>
        <translation>Converting…</translation>
    </message>
    <message>
        <source>Brindlebox-专业版V1.1  简体版</source>
        <translation>Brindlebox Pro V1.1</translation>
    </message>
    <message>
        <source>选择颜色</source>
        <translation>Choose a colour</translation>
    </message>
    <message>
        <source>样式与原文</source>
        <translation>Style and input</translation>
    </message>
    <message>
        <source>样式与颜色</source>
        <translation>Style and colours</translation>
    </message>
    <message>
        <source>渐变样式</source>
        <translation>Gradient style</translation>
    </message>
    <message>
        <source>渐变预览</source>
        <translation>Gradient preview</translation>
    </message>
    <message>
        <source>颜色 %1</source>
        <translation>Colour %1</translation>
    </message>
    <message>
        <source>原文与命令</source>
        <translation>Input and commands</translation>
    </message>
    <message>
        <source>原文</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>Commands</translation>
    </message>
    <message>
        <source>预览背景色</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>↓转换＆预览↓</source>
        <translation>↓Convert &amp;&amp; Preview↓</translation>
    </message>
    <message>
        <source>转换＆预览（在原文中按 Ctrl+Enter 亦可）</source>
        <translation>Convert &amp; preview (or Ctrl+Enter in the input)</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>关于这套软体</source>
        <translation>About this program</translation>
    </message>
    <message>
        <source>输出</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>输出页</source>
        <translation>Output pages</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>BB Code 输出</source>
        <translation>BB Code output</translation>
    </message>
    <message>
        <source>BB Code(#) 输出</source>
        <translation>BB Code(#) output</translation>
    </message>
    <message>
        <source>HTML Tag 输出</source>
        <translation>HTML Tag output</translation>
    </message>
    <message>
        <source>预览页</source>
        <translation>Preview page</translation>
    </message>
    <message>
        <source>BB Code 页</source>
        <translation>BB Code page</translation>
    </message>
    <message>
        <source>BB Code(#) 页</source>
        <translation>BB Code(#) page</translation>
    </message>
    <message>
        <source>HTML Tag 页</source>
        <translation>HTML Tag page</translation>
    </message>
    <message>
        <source>预览视窗</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>BB Code</source>
        <translation>BB Code</translation>
    </message>
    <message>
        <source>BB Code(#)</source>
        <translation>BB Code(#)</translation>
    </message>
    <message>
        <source>HTML Tag</source>
        <translation>HTML Tag</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>原文字数：</source>
        <translation>Input:</translation>
    </message>
    <message>
        <source>原文字数</source>
        <translation>Input length</translation>
    </message>
    <message>
        <source>BBCode 字数</source>
        <translation>BBCode length</translation>
    </message>
    <message>
        <source>BBCode(#) 字数</source>
        <translation>BBCode(#) length</translation>
    </message>
    <message>
        <source>HTML Tag 字数：</source>
        <translation>HTML Tag:</translation>
    </message>
    <message>
        <source>HTML Tag 字数</source>
        <translation>HTML Tag length</translation>
    </message>
    <message>
        <source>作者：</source>
        <translation>Author:</translation>
    </message>
    <message>
        <source>状态列</source>
        <translation>Status bar</translation>
    </message>
    <message>
        <source>设置无法保存。</source>
        <translation>The settings could not be saved.</translation>
    </message>
    <message>
        <source>是否不保存设置，直接关闭窗口？</source>
        <translation>Close the window without saving the settings?</translation>
    </message>
    <message>
        <source>不保存并关闭</source>
        <translation>Close without saving</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1 的值“%2”无效</source>
        <translation>%1 has the invalid value “%2”</translation>
    </message>
    <message>
        <source>设置文件“%1”无法读取，所有设置已恢复为首次启动时的值。</source>
        <translation>The settings file “%1” could not be read; every setting starts as on a first start.</translation>
    </message>
    <message>
        <source>设置文件“%1”中有无法读取的设置，已恢复为首次启动时的值：</source>
        <translation>Some settings in “%1” could not be read and start as on a first start:</translation>
    </message>
    <message>
        <source>文件格式有误</source>
        <translation>the file's format is broken</translation>
    </message>
    <message>
        <source>原文件已保留为“%1”。</source>
        <translation>The file as it was is kept as “%1”.</translation>
    </message>
    <message>
        <source>原文件无法另存，关闭窗口时将被当前的设置替换。</source>
        <translation>The file could not be kept aside; closing the window will replace it with the current settings.</translation>
    </message>
    <message>
        <source>新的设置文件无法写入：</source>
        <translation>The new settings file could not be written:</translation>
    </message>
    <message>
        <source>设置文件“%1”无法创建：</source>
        <translation>The settings file “%1” could not be created:</translation>
    </message>
    <message>
        <source>更多格式</source>
        <translation>More formats</translation>
    </message>
    <message>
        <source>更多格式页</source>
        <translation>More formats page</translation>
    </message>
    <message>
        <source>预设</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>预设、反转颜色与混色（在渐变预览上按右键亦可）</source>
        <translation>Presets, reversed colours and mixing (or a right click on the gradient preview)</translation>
    </message>
    <message>
        <source>输入时自动转换</source>
        <translation>Convert while typing</translation>
    </message>
    <message>
        <source>选择颜色…</source>
        <translation>Choose colour…</translation>
    </message>
    <message>
        <source>“%1”是文件夹，不是文本文件。</source>
        <translation>“%1” is a folder, not a text file.</translation>
    </message>
    <message>
        <source>“%1”不是普通文件，无法载入。</source>
        <translation>“%1” is not a regular file and cannot be loaded.</translation>
    </message>
    <message>
        <source>无法读取文件“%1”：%2</source>
        <translation>Cannot read the file “%1”: %2</translation>
    </message>
    <message>
        <source>文件“%1”太大了，能载入的文本文件最大为 %2。</source>
        <translation>The file “%1” is too large; text files of up to %2 can be loaded.</translation>
    </message>
    <message>
        <source>预览提示</source>
        <translation>Preview notice</translation>
    </message>
    <message>
        <source>预览无法显示：显示预览的浏览器组件无法载入。
转换结果不受影响，可在 BB Code、BB Code(#) 和 HTML Tag 分页中查看和复制。</source>
        <translation>The preview cannot be shown: the browser component that shows it could not be loaded.
The conversion is not affected: view and copy it on the BB Code, BB Code(#) and HTML Tag tabs.</translation>
    </message>
    <message>
        <source>文件“%1”不是 %2 编码的文本（第 %3 个字节有误），原文没有改动。</source>
        <translation>The file “%1” is not %2 text (byte %3 is invalid); the input was not changed.</translation>
    </message>
    <message>
        <source>文件“%1”不是 UTF-8 编码的文本，读作 %2 也不通（第 %3 个字节有误），原文没有改动。</source>
        <translation>The file “%1” is neither UTF-8 nor %2 text (read as %2, byte %3 is invalid); the input was not changed.</translation>
    </message>
    <message>
        <source>不认识的编码“%1”。</source>
        <translation>Unknown encoding “%1”.</translation>
    </message>
    <message>
        <source>样式更改</source>
        <comment>history</comment>
        <translation>changing the style</translation>
    </message>
    <message>
        <source>拖入文字</source>
        <comment>history</comment>
        <translation>dropping a file</translation>
    </message>
    <message>
        <source>颜色更改</source>
        <comment>history</comment>
        <translation>changing a colour</translation>
    </message>
    <message numerus="yes">
        <source>已复制 %n 个字符</source>
        <translation>
            <numerusform>Copied %n character</numerusform>
            <numerusform>Copied %n characters</numerusform>
        </translation>
    </message>
    <message>
        <source>没有可复制的内容</source>
        <translation>Nothing to copy</translation>
    </message>
    <message>
        <source>清除</source>
        <comment>history</comment>
        <translation>clearing the text</translation>
    </message>
    <message>
        <source>均匀分布</source>
        <translation>Spread evenly</translation>
    </message>
    <message>
        <source>反转颜色</source>
        <translation>Reverse colours</translation>
    </message>
    <message>
        <source>随机颜色</source>
        <translation>Random colours</translation>
    </message>
    <message>
        <source>沿行向下</source>
        <translation>Down the lines</translation>
    </message>
    <message>
        <source>均匀分布</source>
        <comment>history</comment>
        <translation>Spread evenly</translation>
    </message>
    <message>
        <source>随机颜色</source>
        <comment>history</comment>
        <translation>Random colours</translation>
    </message>
    <message>
        <source>渐变方向</source>
        <comment>history</comment>
        <translation>Ramp direction</translation>
    </message>
    <message>
        <source>添加色标</source>
        <translation>Add stop</translation>
    </message>
    <message>
        <source>删除色标</source>
        <translation>Remove stop</translation>
    </message>
    <message>
        <source>从屏幕取色</source>
        <translation>Pick from screen</translation>
    </message>
    <message>
        <source>导入渐变文字</source>
        <comment>history</comment>
        <translation>importing gradient text</translation>
    </message>
    <message>
        <source>已导入渐变文字（%1）</source>
        <translation>Gradient text imported (%1)</translation>
    </message>
    <message>
        <source>把色标均匀分布在渐变上</source>
        <translation>Spreads the stops evenly along the ramp</translation>
    </message>
    <message>
        <source>把渐变首尾倒过来</source>
        <translation>Turns the ramp round, its end to its start</translation>
    </message>
    <message>
        <source>给每个色标换上随机的颜色</source>
        <translation>Gives every stop a random colour</translation>
    </message>
    <message>
        <source>渐变从第一行到最后一行，而不是沿着每一行</source>
        <translation>The ramp runs from the first line to the last instead of along each line</translation>
    </message>
    <message>
        <source>BBCode / (#) 字数：</source>
        <translation>BBCode / (#):</translation>
    </message>
</context>
<context>
    <name>rainquill::MoreFormatsPanel</name>
    <message>
        <source>格式：</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>输出格式</source>
        <translation>Output format</translation>
    </message>
    <message>
        <source>长度上限</source>
        <translation>Max length</translation>
    </message>
    <message>
        <source>不限</source>
        <translation>None</translation>
    </message>
    <message>
        <source>粗体</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>底线</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>删除线</source>
        <translation>Strike</translation>
    </message>
    <message>
        <source>空白不着色</source>
        <translation>Plain spaces</translation>
    </message>
    <message>
        <source>空白沿用前面的颜色，行首的空白不着色；输出只会更短。</source>
        <translation>White space takes the colour before it and stays uncoloured at a line's start; the output only gets shorter.</translation>
    </message>
    <message>
        <source>{hex} 为 rrggbb，{HEX} 为 RRGGBB，{r} {g} {b} 为 0–255 的色值；{{ 和 }} 写出大括号。</source>
        <translation> {hex} stands for rrggbb, {HEX} for RRGGBB, {r} {g} {b} for the channels 0–255; {{ and }} write a brace.</translation>
    </message>
    <message>
        <source>开头：</source>
        <translation>Open:</translation>
    </message>
    <message>
        <source>模板开头</source>
        <translation>Template open</translation>
    </message>
    <message>
        <source>每段颜色之前写出的文字。</source>
        <translation>Written before every colour run.</translation>
    </message>
    <message>
        <source>结尾：</source>
        <translation>Close:</translation>
    </message>
    <message>
        <source>模板结尾</source>
        <translation>Template close</translation>
    </message>
    <message>
        <source>每段颜色之后写出的文字。</source>
        <translation>Written after every colour run.</translation>
    </message>
    <message>
        <source>行尾：</source>
        <translation>Line end:</translation>
    </message>
    <message>
        <source>模板行尾</source>
        <translation>Template line end</translation>
    </message>
    <message>
        <source>每次换行之前写出的文字，不含颜色。</source>
        <translation>Written before every line break; no colours.</translation>
    </message>
    <message>
        <source>更多格式输出</source>
        <translation>More formats output</translation>
    </message>
    <message>
        <source>长度结果</source>
        <translation>Length result</translation>
    </message>
    <message>
        <source>更多格式字数</source>
        <translation>More formats count</translation>
    </message>
    <message>
        <source>所选格式没有这种代码。</source>
        <translation>The chosen format has no code for this.</translation>
    </message>
    <message>
        <source>放不下：上限 %1 字，最短为 %2 字</source>
        <translation>Cannot fit in %1 characters; the shortest is %2</translation>
    </message>
    <message>
        <source>正在转换…</source>
        <translation>Converting…</translation>
    </message>
    <message>
        <source>请填写%1。</source>
        <translation>%1 is needed.</translation>
    </message>
    <message>
        <source>%1：占位符 %2 没有闭合。</source>
        <translation>%1: placeholder %2 is not closed.</translation>
    </message>
    <message>
        <source>%1：没有 %2 这个占位符。</source>
        <translation>%1: there is no placeholder %2.</translation>
    </message>
    <message>
        <source>%1：不能含颜色占位符 %2。</source>
        <translation>%1: no colour placeholder such as %2 here.</translation>
    </message>
    <message>
        <source>%1：单独的 }，大括号请写 }}。</source>
        <translation>%1: a single }; write }} for a brace.</translation>
    </message>
    <message>
        <source>字数：%1</source>
        <translation>Count: %1</translation>
    </message>
    <message>
        <source>每行最多：</source>
        <translation>Per line:</translation>
    </message>
    <message>
        <source>每行长度上限</source>
        <translation>Max line length</translation>
    </message>
    <message>
        <source>总共最多：</source>
        <translation>In all:</translation>
    </message>
    <message>
        <source>放不下：第 %1 行最短为 %2 字，每行上限 %3 字</source>
        <translation>Cannot fit line %1 in %3 characters; the shortest is %2</translation>
    </message>
    <message>
        <source>最长一行 %1 字（每行上限 %2）</source>
        <translation>longest line %1 characters (limit %2)</translation>
    </message>
    <message>
        <source>%1 字（上限 %2）</source>
        <translation>%1 characters (limit %2)</translation>
    </message>
    <message>
        <source>每 %1 列换一次颜色：%2</source>
        <translation>Colours change every %1 columns: %2</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>每一行输出最多多少字（不含换行），如一条聊天消息；按 UTF-16 单位计，与“字数”相同：字母和常用汉字各算 1，表情符号和带组合附加符号的字算 2 或更多。放不下时每隔几列才换一次颜色。0 为不限。</source>
        <translation>The most characters every output line may take, without its line break, as a chat message; counted in UTF-16 units, as the count counts them: a letter or a common Chinese character is 1, an emoji or a letter with combining marks 2 or more. When it does not fit, colours change only every few columns. 0 for no limit.</translation>
    </message>
    <message>
        <source>输出最多多少字，按 UTF-16 单位计，与“字数”相同：字母和常用汉字各算 1，表情符号和带组合附加符号的字算 2 或更多。放不下时每隔几列才换一次颜色。0 为不限。</source>
        <translation>The most characters the output may take, counted in UTF-16 units, as the count counts them: a letter or a common Chinese character is 1, an emoji or a letter with combining marks 2 or more. When it does not fit, colours change only every few columns. 0 for no limit.</translation>
    </message>
</context>
<context>
    <name>rainquill::OutputTargets</name>
    <message>
        <source>BBCode [color=RRGGBB]</source>
        <translation>BBCode [color=RRGGBB]</translation>
    </message>
    <message>
        <source>BBCode [color=#RRGGBB]</source>
        <translation>BBCode [color=#RRGGBB]</translation>
    </message>
    <message>
        <source>HTML font 标签</source>
        <translation>HTML font tags</translation>
    </message>
    <message>
        <source>HTML5 span 标签</source>
        <translation>HTML5 span tags</translation>
    </message>
    <message>
        <source>自定模板</source>
        <translation>Own template</translation>
    </message>
    <message>
        <source>JSON 色段</source>
        <translation>JSON runs</translation>
    </message>
    <message>
        <source>预览正文</source>
        <translation>Preview body</translation>
    </message>
    <message>
        <source>预览页面</source>
        <translation>Preview page</translation>
    </message>
    <message>
        <source>终端 ANSI 颜色</source>
        <translation>Terminal ANSI colours</translation>
    </message>
    <message>
        <source>Minecraft &amp;#RRGGBB</source>
        <translation>Minecraft &amp;#RRGGBB</translation>
    </message>
    <message>
        <source>Minecraft §x§R§R§G§G§B§B</source>
        <translation>Minecraft §x§R§R§G§G§B§B</translation>
    </message>
    <message>
        <source>Minecraft &amp;x&amp;R&amp;R&amp;G&amp;G&amp;B&amp;B</source>
        <translation>Minecraft &amp;x&amp;R&amp;R&amp;G&amp;G&amp;B&amp;B</translation>
    </message>
    <message>
        <source>MiniMessage &lt;#rrggbb&gt;</source>
        <translation>MiniMessage &lt;#rrggbb&gt;</translation>
    </message>
    <message>
        <source>Terraria [c/RRGGBB:…]</source>
        <translation>Terraria [c/RRGGBB:…]</translation>
    </message>
    <message>
        <source>Minecraft JSON（/tellraw）</source>
        <translation>Minecraft JSON (/tellraw)</translation>
    </message>
    <message>
        <source>Minecraft 服务器简介 motd=</source>
        <translation>Minecraft server motd=</translation>
    </message>
    <message>
        <source>Minecraft 16 色 &amp;0–&amp;f</source>
        <translation>Minecraft 16 colours &amp;0–&amp;f</translation>
    </message>
    <message>
        <source>Minecraft 16 色 §0–§f</source>
        <translation>Minecraft 16 colours §0–§f</translation>
    </message>
    <message>
        <source>CMI {#RRGGBB}</source>
        <translation>CMI {#RRGGBB}</translation>
    </message>
    <message>
        <source>Unity &lt;color=#RRGGBB&gt;</source>
        <translation>Unity &lt;color=#RRGGBB&gt;</translation>
    </message>
    <message>
        <source>Roblox &lt;font color="#RRGGBB"&gt;</source>
        <translation>Roblox &lt;font color="#RRGGBB"&gt;</translation>
    </message>
    <message>
        <source>Godot [color=#RRGGBB]</source>
        <translation>Godot [color=#RRGGBB]</translation>
    </message>
    <message>
        <source>游戏聊天</source>
        <translation>Game chat</translation>
    </message>
    <message>
        <source>网页</source>
        <translation>Web</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>论坛</source>
        <translation>Forum</translation>
    </message>
    <message>
        <source>终端</source>
        <translation>Terminal</translation>
    </message>
</context>
<context>
    <name>rainquill::PortalColourPicker</name>
    <message>
        <source>桌面门户在取色时退出了。</source>
        <translation>the desktop portal quit during the pick.</translation>
    </message>
    <message>
        <source>桌面门户的回答无法理解。</source>
        <translation>the desktop portal's answer could not be understood.</translation>
    </message>
    <message>
        <source>桌面中止了取色。</source>
        <translation>the desktop ended the pick.</translation>
    </message>
    <message>
        <source>桌面没有给出颜色。</source>
        <translation>the desktop gave no colour.</translation>
    </message>
</context>
<context>
    <name>rainquill::PortalPick</name>
    <message>
        <source>当前桌面不提供屏幕取色功能。</source>
        <translation>This desktop offers no screen colour picking.</translation>
    </message>
    <message>
        <source>无法取得颜色：%1</source>
        <translation>The colour could not be picked: %1</translation>
    </message>
</context>
<context>
    <name>rainquill::PresetsManager</name>
    <message>
        <source>管理预设</source>
        <translation>Manage presets</translation>
    </message>
    <message>
        <source>搜索预设</source>
        <translation>Search presets</translation>
    </message>
    <message>
        <source>已保存的预设</source>
        <translation>Saved presets</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>删除…</source>
        <translation>Delete…</translation>
    </message>
    <message>
        <source>导出…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>导入…</source>
        <translation>Import…</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>要删除预设“%1”吗？</source>
        <translation>Delete the preset “%1”?</translation>
    </message>
    <message numerus="yes">
        <source>要删除选中的 %n 个预设吗？</source>
        <translation>
            <numerusform>Delete the %n selected preset?</numerusform>
            <numerusform>Delete the %n selected presets?</numerusform>
        </translation>
    </message>
    <message>
        <source>删除预设</source>
        <translation>Delete presets</translation>
    </message>
    <message>
        <source>预设</source>
        <translation>Presets</translation>
    </message>
    <message numerus="yes">
        <source>共 %n 个预设</source>
        <translation>
            <numerusform>%n preset</numerusform>
            <numerusform>%n presets</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>显示 %1 个，共 %n 个预设</source>
        <translation>
            <numerusform>Showing %1 of %n preset</numerusform>
            <numerusform>Showing %1 of %n presets</numerusform>
        </translation>
    </message>
    <message>
        <source>还没有预设。用“预设”菜单里的“保存为预设…”保存当前的颜色，或用“导入…”从文件导入。</source>
        <translation>No presets yet. Save the current colours with “Save as preset…” in the Presets menu, or bring some in from a file with “Import…”.</translation>
    </message>
</context>
<context>
    <name>rainquill::PreviewView</name>
    <message>
        <source>预览无法显示：显示预览的浏览器进程意外结束了。
文字和代码都不受影响，下次转换时预览会重新显示。</source>
        <translation>The preview cannot be shown: the browser process showing it ended unexpectedly.
The texts and codes are not affected; the preview comes back at the next conversion.</translation>
    </message>
    <message>
        <source>预览提示</source>
        <translation>Preview message</translation>
    </message>
</context>
<context>
    <name>rainquill::RampEditor</name>
    <message>
        <source>添加色标</source>
        <comment>history</comment>
        <translation>Add stop</translation>
    </message>
    <message>
        <source>移动色标</source>
        <comment>history</comment>
        <translation>Move stop</translation>
    </message>
    <message>
        <source>删除色标</source>
        <comment>history</comment>
        <translation>Remove stop</translation>
    </message>
    <message>
        <source>色标 %1/%2：%3，位于 %4%</source>
        <translation>Stop %1 of %2: %3 at %4%</translation>
    </message>
    <message>
        <source>色标</source>
        <translation>Stops</translation>
    </message>
    <message>
        <source>方向键移动，Insert 添加，Delete 删除，Enter 选择颜色；菜单键打开其余操作（如从屏幕取色）</source>
        <translation>Arrow keys move it, Insert adds a stop, Delete removes it, Enter chooses its colour; the menu key opens the rest (such as picking from the screen)</translation>
    </message>
</context>
<context>
    <name>rainquill::StatusBar</name>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
</context>
<context>
    <name>rainquill::WindowHistory</name>
    <message>
        <source>撤销%1</source>
        <translation>Undo %1</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做%1</source>
        <translation>Redo %1</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>输入</source>
        <comment>history</comment>
        <translation>typing</translation>
    </message>
</context>
<context>
    <name>rainquill::WindowImport</name>
    <message>
        <source>导入渐变文字…</source>
        <translation>Import gradient text…</translation>
    </message>
    <message>
        <source>粘贴的是渐变文字（%1）</source>
        <translation>The paste is gradient text (%1)</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
</context>
<context>
    <name>rainquill::WindowPresets</name>
    <message>
        <source>预设</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>保存为预设…</source>
        <translation>Save as preset…</translation>
    </message>
    <message>
        <source>导出预设</source>
        <translation>Export presets</translation>
    </message>
    <message>
        <source>导入预设…</source>
        <translation>Import presets…</translation>
    </message>
    <message>
        <source>反转颜色</source>
        <translation>Reverse colours</translation>
    </message>
    <message>
        <source>混色：标准</source>
        <translation>Mixing: standard</translation>
    </message>
    <message>
        <source>混色：感知 (OKLab)</source>
        <translation>Mixing: perceptual (OKLab)</translation>
    </message>
    <message>
        <source>预设的名称不能是空白。</source>
        <translation>A preset's name cannot be blank.</translation>
    </message>
    <message>
        <source>已经有名为“%1”的预设。</source>
        <translation>There is already a preset named “%1”.</translation>
    </message>
    <message>
        <source>找不到名为“%1”的预设。</source>
        <translation>There is no preset named “%1”.</translation>
    </message>
    <message>
        <source>“%1”是内置预设，不能改名、替换或删除。</source>
        <translation>“%1” is a built-in preset: it cannot be renamed, replaced or deleted.</translation>
    </message>
    <message>
        <source>无法读取文件“%1”：%2</source>
        <translation>The file “%1” could not be read: %2</translation>
    </message>
    <message>
        <source>文件“%1”不是预设文件：第 %2 字节处的 JSON 有误（%3）。</source>
        <translation>The file “%1” is not a presets file: its JSON is broken at byte %2 (%3).</translation>
    </message>
    <message>
        <source>文件“%1”中的第 %2 个预设有误。</source>
        <translation>Preset %2 in the file “%1” is malformed.</translation>
    </message>
    <message>
        <source>文件“%1”不是预设文件。</source>
        <translation>The file “%1” is not a presets file.</translation>
    </message>
    <message>
        <source>文件“%1”是较新版本的预设文件（第 %2 版），这个版本的程序无法读取。</source>
        <translation>The file “%1” is a presets file of a newer version (version %2), which this version of the program cannot read.</translation>
    </message>
    <message>
        <source>无法写入文件“%1”：%2</source>
        <translation>The file “%1” could not be written: %2</translation>
    </message>
    <message>
        <source>预设文件“%1”无法读取；为免覆盖其中的预设，在它修好或移走之前不能保存预设。</source>
        <translation>The presets file “%1” could not be read; so as not to overwrite the presets in it, no preset can be saved until it is mended or moved away.</translation>
    </message>
    <message>
        <source>预设文件“%1”无法读取，仍留在原处。在它修好或移走之前，预设不会保存。</source>
        <translation>The presets file “%1” could not be read and stays where it is. Presets are not saved until it is mended or moved away.</translation>
    </message>
    <message>
        <source>预设文件“%1”无法读取，已改名为“%2”留存。内置预设照常可用，新保存的预设会存入新的预设文件。</source>
        <translation>The presets file “%1” could not be read and is kept as “%2”. The built-in presets are there as usual; presets saved now go into a new presets file.</translation>
    </message>
    <message>
        <source>预设文件 (*.json)</source>
        <translation>Presets files (*.json)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>保存为预设</source>
        <translation>Save as preset</translation>
    </message>
    <message>
        <source>预设名称：</source>
        <translation>Preset name:</translation>
    </message>
    <message>
        <source>我的预设</source>
        <translation>My preset</translation>
    </message>
    <message>
        <source>已经有名为“%1”的预设。要用现在的颜色替换它吗？</source>
        <translation>There is already a preset named “%1”. Replace it with the present colours?</translation>
    </message>
    <message>
        <source>导入预设</source>
        <translation>Import presets</translation>
    </message>
    <message>
        <source>管理预设…</source>
        <translation>Manage presets…</translation>
    </message>
    <message numerus="yes">
        <source>全部 %n 个已保存的预设…</source>
        <translation>
            <numerusform>All %n saved preset…</numerusform>
            <numerusform>All %n saved presets…</numerusform>
        </translation>
    </message>
    <message>
        <source>文件中的预设都已经有了，没有导入新的预设。</source>
        <translation>Every preset in the file is here already; no preset was imported.</translation>
    </message>
    <message numerus="yes">
        <source>已导入 %n 个预设。</source>
        <translation>
            <numerusform>Imported %n preset.</numerusform>
            <numerusform>Imported %n presets.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已导入 %n 个预设，%1 个改了名。</source>
        <translation>
            <numerusform>Imported %n preset, %1 renamed.</numerusform>
            <numerusform>Imported %n presets, %1 renamed.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>文件中另有 %n 个预设没有导入：一次最多导入 %1 个。</source>
        <translation>
            <numerusform>%n more preset in the file was not imported: an import takes at most %1.</numerusform>
            <numerusform>%n more presets in the file were not imported: an import takes at most %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>应用预设</source>
        <comment>history</comment>
        <translation>applying a preset</translation>
    </message>
    <message>
        <source>保存预设</source>
        <comment>history</comment>
        <translation>saving a preset</translation>
    </message>
    <message>
        <source>重命名预设</source>
        <comment>history</comment>
        <translation>renaming a preset</translation>
    </message>
    <message>
        <source>删除预设</source>
        <comment>history</comment>
        <translation>deleting a preset</translation>
    </message>
    <message>
        <source>导入预设</source>
        <comment>history</comment>
        <translation>importing presets</translation>
    </message>
    <message>
        <source>反转颜色</source>
        <comment>history</comment>
        <translation>reversing the colours</translation>
    </message>
    <message>
        <source>混色更改</source>
        <comment>history</comment>
        <translation>changing the mixing</translation>
    </message>
    <message>
        <source>移动预设</source>
        <comment>history</comment>
        <translation>moving presets</translation>
    </message>
</context>
</TS>