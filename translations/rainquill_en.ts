<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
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
        <source>&#x3000;&#x3000;这是一套可以将文字变成五彩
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
the preview&apos;s background.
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
</context>
<context>
    <name>rainquill::EyedropperWindow</name>
    <message>
        <source>屏幕取色</source>
        <translation>Screen colour picker</translation>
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
        <source>BBCode 字数：</source>
        <translation>BBCode:</translation>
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
        <translation>the file&apos;s format is broken</translation>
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
</context>
<context>
    <name>rainquill::PortalColourPicker</name>
    <message>
        <source>桌面门户在取色时退出了。</source>
        <translation>the desktop portal quit during the pick.</translation>
    </message>
    <message>
        <source>桌面门户的回答无法理解。</source>
        <translation>the desktop portal&apos;s answer could not be understood.</translation>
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
    <name>rainquill::StatusBar</name>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
</context>
</TS>
