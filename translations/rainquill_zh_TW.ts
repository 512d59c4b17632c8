<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="zh_TW">
<context>
    <name>Preset</name>
    <message>
        <source>彩虹</source>
        <translation>彩虹</translation>
    </message>
    <message>
        <source>日落</source>
        <translation>日落</translation>
    </message>
    <message>
        <source>海洋</source>
        <translation>海洋</translation>
    </message>
    <message>
        <source>森林</source>
        <translation>森林</translation>
    </message>
    <message>
        <source>霓虹</source>
        <translation>霓虹</translation>
    </message>
    <message>
        <source>粉彩</source>
        <translation>粉彩</translation>
    </message>
    <message>
        <source>极光</source>
        <translation>極光</translation>
    </message>
    <message>
        <source>未命名预设</source>
        <translation>未命名預設</translation>
    </message>
</context>
<context>
    <name>StyleCatalogue</name>
    <message>
        <source>基本型一</source>
        <translation>基本型一</translation>
    </message>
    <message>
        <source>基本型二</source>
        <translation>基本型二</translation>
    </message>
    <message>
        <source>基本型三</source>
        <translation>基本型三</translation>
    </message>
    <message>
        <source>基本型四</source>
        <translation>基本型四</translation>
    </message>
    <message>
        <source>进阶型</source>
        <translation>進階型</translation>
    </message>
    <message>
        <source>高阶型</source>
        <translation>高階型</translation>
    </message>
    <message>
        <source>专业型</source>
        <translation>專業型</translation>
    </message>
    <message>
        <source>多色渐变</source>
        <translation>多色漸層</translation>
    </message>
</context>
<context>
    <name>rainquill::AboutDialog</name>
    <message>
        <source>蒹葭苍苍，白露为霜。所谓伊人，在水一方。溯洄从之，道阻且长。溯游从之，宛在水中央。</source>
        <translation>蒹葭蒼蒼，白露為霜。所謂伊人，在水一方。溯洄從之，道阻且長。溯游從之，宛在水中央。</translation>
    </message>
    <message>
        <source>（出自《诗经》〈蒹葭〉篇）</source>
        <translation>（出自《詩經》〈蒹葭〉篇）</translation>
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
        <translation>　　這是一套可以將文字變成五彩
繽紛的漸層彩色文字，有七種型態
可選，顏色可自由搭配，按滑鼠左
鍵開啟顏色對話方塊讓您選色；按
滑鼠右鍵則是直接從螢幕上選色，
且即時預覽，並直接產生論壇採用
的 BB CODE 及做網頁用的 HTML
TAG 兩種標籤語法供應用，美化網
頁，還能選擇預覽的背景顏色唷～
希望各位能夠善加利用 ^_^</translation>
    </message>
    <message>
        <source>意见回馈</source>
        <translation>意見回饋</translation>
    </message>
    <message>
        <source>关于这套软体...</source>
        <translation>關於這套軟體...</translation>
    </message>
    <message>
        <source>软体名称：</source>
        <translation>軟體名稱：</translation>
    </message>
    <message>
        <source>文字美化工具</source>
        <translation>文字美化工具</translation>
    </message>
    <message>
        <source>软体版本：</source>
        <translation>軟體版本：</translation>
    </message>
    <message>
        <source>(专业版)</source>
        <translation>(專業版)</translation>
    </message>
    <message>
        <source>软体性质：</source>
        <translation>軟體性質：</translation>
    </message>
    <message>
        <source>简体中文：</source>
        <translation>簡體中文：</translation>
    </message>
    <message>
        <source>软体简介：</source>
        <translation>軟體簡介：</translation>
    </message>
    <message>
        <source>软体简介</source>
        <translation>軟體簡介</translation>
    </message>
    <message>
        <source>作者：</source>
        <translation>作者：</translation>
    </message>
    <message>
        <source>若有发现程式臭虫或有良好的建议，请来信^_^</source>
        <translation>若有發現程式臭蟲或有良好的建議，請來信^_^</translation>
    </message>
    <message>
        <source>国籍：</source>
        <translation>國籍：</translation>
    </message>
    <message>
        <source>新加坡</source>
        <translation>新加坡</translation>
    </message>
    <message>
        <source>就读学校：</source>
        <translation>就讀學校：</translation>
    </message>
    <message>
        <source>特别感谢：</source>
        <translation>特別感謝：</translation>
    </message>
    <message>
        <source>协助开发：</source>
        <translation>協助開發：</translation>
    </message>
    <message>
        <source>协助测试：</source>
        <translation>協助測試：</translation>
    </message>
    <message>
        <source>发布论坛１：</source>
        <translation>發布論壇１：</translation>
    </message>
    <message>
        <source>论坛位址：</source>
        <translation>論壇位址：</translation>
    </message>
    <message>
        <source>发布论坛２：</source>
        <translation>發布論壇２：</translation>
    </message>
    <message>
        <source>横幅框</source>
        <translation>橫幅框</translation>
    </message>
    <message>
        <source>横幅</source>
        <translation>橫幅</translation>
    </message>
</context>
<context>
    <name>rainquill::ColourButton</name>
    <message>
        <source>：</source>
        <translation>：</translation>
    </message>
    <message>
        <source>单击选择颜色，右键从屏幕取色（键盘：菜单键）</source>
        <translation>按一下選擇顏色，按右鍵從螢幕取色（鍵盤：選單鍵）</translation>
    </message>
</context>
<context>
    <name>rainquill::EyedropperWindow</name>
    <message>
        <source>屏幕取色</source>
        <translation>螢幕取色</translation>
    </message>
</context>
<context>
    <name>rainquill::ImportDialog</name>
    <message>
        <source>没有找到颜色代码：这段文字不是渐变文字。</source>
        <translation>沒有找到顏色代碼：這段文字不是漸層文字。</translation>
    </message>
    <message>
        <source>格式：%1</source>
        <translation>格式：%1</translation>
    </message>
    <message>
        <source>在第 %1 行第 %2 列停止读取（%3），只导入之前的部分。</source>
        <translation>在第 %1 行第 %2 欄停止讀取（%3），只匯入之前的部分。</translation>
    </message>
    <message>
        <source>粘贴渐变文字（BBCode、HTML、Minecraft 代码、MiniMessage 等），或从文件打开：</source>
        <translation>貼上漸層文字（BBCode、HTML、Minecraft 代碼、MiniMessage 等），或從檔案開啟：</translation>
    </message>
    <message>
        <source>渐变文字</source>
        <translation>漸層文字</translation>
    </message>
    <message>
        <source>打开文件…</source>
        <translation>開啟檔案…</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>匯入</translation>
    </message>
    <message>
        <source>正在读取…</source>
        <translation>正在讀取…</translation>
    </message>
    <message>
        <source>打开渐变文字</source>
        <translation>開啟漸層文字</translation>
    </message>
    <message>
        <source>文字文件 (*.txt *.htm *.html *.json)</source>
        <translation>文字檔案 (*.txt *.htm *.html *.json)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>所有檔案 (*)</translation>
    </message>
    <message>
        <source>这段文字不是渐变文字：像颜色代码的字符（如“R&amp;D”里的“&amp;D”）几乎没有给文字上色。</source>
        <translation>這段文字不是漸層文字：像顏色代碼的字元（如「R&amp;D」裡的「&amp;D」）幾乎沒有為文字上色。</translation>
    </message>
    <message>
        <source>渐变文字导入</source>
        <translation>漸層文字匯入</translation>
    </message>
</context>
<context>
    <name>rainquill::InputEncodingButton</name>
    <message>
        <source>原文文件的编码</source>
        <translation>原文檔案的編碼</translation>
    </message>
    <message>
        <source>“%1”读作 %2。文字不对时，可在这里选另一种编码重新读入。</source>
        <translation>「%1」以 %2 讀取。文字不對時，可在這裡選另一種編碼重新讀取。</translation>
    </message>
</context>
<context>
    <name>rainquill::MainWindow</name>
    <message>
        <source>预览无法显示：文字太多，预览页面过大。
转换结果不受影响，可在 BB Code、BB Code(#) 和 HTML Tag 分页中查看和复制。</source>
        <translation>預覽無法顯示：文字太多，預覽頁面過大。
轉換結果不受影響，可在 BB Code、BB Code(#) 和 HTML Tag 分頁中檢視和複製。</translation>
    </message>
    <message>
        <source>正在转换…</source>
        <translation>正在轉換…</translation>
    </message>
    <message>
        <source>Brindlebox-专业版V1.1  简体版</source>
        <translation>Brindlebox-專業版V1.1  繁體版</translation>
    </message>
    <message>
        <source>选择颜色</source>
        <translation>選擇顏色</translation>
    </message>
    <message>
        <source>样式与原文</source>
        <translation>樣式與原文</translation>
    </message>
    <message>
        <source>样式与颜色</source>
        <translation>樣式與顏色</translation>
    </message>
    <message>
        <source>渐变样式</source>
        <translation>漸層樣式</translation>
    </message>
    <message>
        <source>渐变预览</source>
        <translation>漸層預覽</translation>
    </message>
    <message>
        <source>颜色 %1</source>
        <translation>顏色 %1</translation>
    </message>
    <message>
        <source>原文与命令</source>
        <translation>原文與命令</translation>
    </message>
    <message>
        <source>原文</source>
        <translation>原文</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>预览背景色</source>
        <translation>預覽背景色</translation>
    </message>
    <message>
        <source>↓转换＆预览↓</source>
        <translation>↓轉換＆預覽↓</translation>
    </message>
    <message>
        <source>转换＆预览（在原文中按 Ctrl+Enter 亦可）</source>
        <translation>轉換＆預覽（在原文中按 Ctrl+Enter 亦可）</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>关于这套软体</source>
        <translation>關於這套軟體</translation>
    </message>
    <message>
        <source>输出</source>
        <translation>輸出</translation>
    </message>
    <message>
        <source>输出页</source>
        <translation>輸出頁</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>預覽</translation>
    </message>
    <message>
        <source>BB Code 输出</source>
        <translation>BB Code 輸出</translation>
    </message>
    <message>
        <source>BB Code(#) 输出</source>
        <translation>BB Code(#) 輸出</translation>
    </message>
    <message>
        <source>HTML Tag 输出</source>
        <translation>HTML Tag 輸出</translation>
    </message>
    <message>
        <source>预览页</source>
        <translation>預覽頁</translation>
    </message>
    <message>
        <source>BB Code 页</source>
        <translation>BB Code 頁</translation>
    </message>
    <message>
        <source>BB Code(#) 页</source>
        <translation>BB Code(#) 頁</translation>
    </message>
    <message>
        <source>HTML Tag 页</source>
        <translation>HTML Tag 頁</translation>
    </message>
    <message>
        <source>预览视窗</source>
        <translation>預覽視窗</translation>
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
        <translation>：</translation>
    </message>
    <message>
        <source>原文字数：</source>
        <translation>原文字數：</translation>
    </message>
    <message>
        <source>原文字数</source>
        <translation>原文字數</translation>
    </message>
    <message>
        <source>BBCode 字数</source>
        <translation>BBCode 字數</translation>
    </message>
    <message>
        <source>BBCode(#) 字数</source>
        <translation>BBCode(#) 字數</translation>
    </message>
    <message>
        <source>HTML Tag 字数：</source>
        <translation>HTML Tag 字數：</translation>
    </message>
    <message>
        <source>HTML Tag 字数</source>
        <translation>HTML Tag 字數</translation>
    </message>
    <message>
        <source>作者：</source>
        <translation>作者：</translation>
    </message>
    <message>
        <source>状态列</source>
        <translation>狀態列</translation>
    </message>
    <message>
        <source>设置无法保存。</source>
        <translation>設定無法儲存。</translation>
    </message>
    <message>
        <source>是否不保存设置，直接关闭窗口？</source>
        <translation>是否不儲存設定，直接關閉視窗？</translation>
    </message>
    <message>
        <source>不保存并关闭</source>
        <translation>不儲存並關閉</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>%1 的值“%2”无效</source>
        <translation>%1 的值「%2」無效</translation>
    </message>
    <message>
        <source>设置文件“%1”无法读取，所有设置已恢复为首次启动时的值。</source>
        <translation>設定檔「%1」無法讀取，所有設定已恢復為首次啟動時的值。</translation>
    </message>
    <message>
        <source>设置文件“%1”中有无法读取的设置，已恢复为首次启动时的值：</source>
        <translation>設定檔「%1」中有無法讀取的設定，已恢復為首次啟動時的值：</translation>
    </message>
    <message>
        <source>文件格式有误</source>
        <translation>檔案格式有誤</translation>
    </message>
    <message>
        <source>原文件已保留为“%1”。</source>
        <translation>原檔案已保留為「%1」。</translation>
    </message>
    <message>
        <source>原文件无法另存，关闭窗口时将被当前的设置替换。</source>
        <translation>原檔案無法另存，關閉視窗時將以目前的設定取代。</translation>
    </message>
    <message>
        <source>新的设置文件无法写入：</source>
        <translation>新的設定檔無法寫入：</translation>
    </message>
    <message>
        <source>设置文件“%1”无法创建：</source>
        <translation>設定檔「%1」無法建立：</translation>
    </message>
    <message>
        <source>更多格式</source>
        <translation>更多格式</translation>
    </message>
    <message>
        <source>更多格式页</source>
        <translation>更多格式頁</translation>
    </message>
    <message>
        <source>预设</source>
        <translation>預設</translation>
    </message>
    <message>
        <source>预设、反转颜色与混色（在渐变预览上按右键亦可）</source>
        <translation>預設、反轉顏色與混色（在漸層預覽上按右鍵亦可）</translation>
    </message>
    <message>
        <source>输入时自动转换</source>
        <translation>輸入時自動轉換</translation>
    </message>
    <message>
        <source>选择颜色…</source>
        <translation>選擇顏色…</translation>
    </message>
    <message>
        <source>“%1”是文件夹，不是文本文件。</source>
        <translation>「%1」是資料夾，不是文字檔。</translation>
    </message>
    <message>
        <source>“%1”不是普通文件，无法载入。</source>
        <translation>「%1」不是一般檔案，無法載入。</translation>
    </message>
    <message>
        <source>无法读取文件“%1”：%2</source>
        <translation>無法讀取檔案「%1」：%2</translation>
    </message>
    <message>
        <source>文件“%1”太大了，能载入的文本文件最大为 %2。</source>
        <translation>檔案「%1」太大了，能載入的文字檔最大為 %2。</translation>
    </message>
    <message>
        <source>预览提示</source>
        <translation>預覽提示</translation>
    </message>
    <message>
        <source>预览无法显示：显示预览的浏览器组件无法载入。
转换结果不受影响，可在 BB Code、BB Code(#) 和 HTML Tag 分页中查看和复制。</source>
        <translation>預覽無法顯示：顯示預覽的瀏覽器元件無法載入。
轉換結果不受影響，可在 BB Code、BB Code(#) 和 HTML Tag 分頁中檢視和複製。</translation>
    </message>
    <message>
        <source>文件“%1”不是 %2 编码的文本（第 %3 个字节有误），原文没有改动。</source>
        <translation>檔案「%1」不是 %2 編碼的文字（第 %3 個位元組有誤），原文沒有更動。</translation>
    </message>
    <message>
        <source>文件“%1”不是 UTF-8 编码的文本，读作 %2 也不通（第 %3 个字节有误），原文没有改动。</source>
        <translation>檔案「%1」不是 UTF-8 編碼的文字，以 %2 讀取也不通（第 %3 個位元組有誤），原文沒有更動。</translation>
    </message>
    <message>
        <source>不认识的编码“%1”。</source>
        <translation>不認識的編碼「%1」。</translation>
    </message>
    <message>
        <source>样式更改</source>
        <comment>history</comment>
        <translation>樣式變更</translation>
    </message>
    <message>
        <source>拖入文字</source>
        <comment>history</comment>
        <translation>拖入文字</translation>
    </message>
    <message>
        <source>颜色更改</source>
        <comment>history</comment>
        <translation>顏色變更</translation>
    </message>
    <message numerus="yes">
        <source>已复制 %n 个字符</source>
        <translation>
            <numerusform>已複製 %n 個字元</numerusform>
        </translation>
    </message>
    <message>
        <source>没有可复制的内容</source>
        <translation>沒有可複製的內容</translation>
    </message>
    <message>
        <source>清除</source>
        <comment>history</comment>
        <translation>清除</translation>
    </message>
    <message>
        <source>均匀分布</source>
        <translation>均勻分佈</translation>
    </message>
    <message>
        <source>反转颜色</source>
        <translation>反轉顏色</translation>
    </message>
    <message>
        <source>随机颜色</source>
        <translation>隨機顏色</translation>
    </message>
    <message>
        <source>沿行向下</source>
        <translation>沿行向下</translation>
    </message>
    <message>
        <source>均匀分布</source>
        <comment>history</comment>
        <translation>均勻分佈</translation>
    </message>
    <message>
        <source>随机颜色</source>
        <comment>history</comment>
        <translation>隨機顏色</translation>
    </message>
    <message>
        <source>渐变方向</source>
        <comment>history</comment>
        <translation>漸層方向</translation>
    </message>
    <message>
        <source>添加色标</source>
        <translation>新增色標</translation>
    </message>
    <message>
        <source>删除色标</source>
        <translation>刪除色標</translation>
    </message>
    <message>
        <source>从屏幕取色</source>
        <translation>從螢幕取色</translation>
    </message>
    <message>
        <source>导入渐变文字</source>
        <comment>history</comment>
        <translation>匯入漸層文字</translation>
    </message>
    <message>
        <source>已导入渐变文字（%1）</source>
        <translation>已匯入漸層文字（%1）</translation>
    </message>
    <message>
        <source>把色标均匀分布在渐变上</source>
        <translation>把色標均勻分佈在漸層上</translation>
    </message>
    <message>
        <source>把渐变首尾倒过来</source>
        <translation>把漸層首尾倒過來</translation>
    </message>
    <message>
        <source>给每个色标换上随机的颜色</source>
        <translation>給每個色標換上隨機的顏色</translation>
    </message>
    <message>
        <source>渐变从第一行到最后一行，而不是沿着每一行</source>
        <translation>漸層從第一行到最後一行，而不是沿著每一行</translation>
    </message>
    <message>
        <source>BBCode / (#) 字数：</source>
        <translation>BBCode / (#) 字數：</translation>
    </message>
</context>
<context>
    <name>rainquill::MoreFormatsPanel</name>
    <message>
        <source>格式：</source>
        <translation>格式：</translation>
    </message>
    <message>
        <source>输出格式</source>
        <translation>輸出格式</translation>
    </message>
    <message>
        <source>长度上限</source>
        <translation>長度上限</translation>
    </message>
    <message>
        <source>不限</source>
        <translation>不限</translation>
    </message>
    <message>
        <source>粗体</source>
        <translation>粗體</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>斜體</translation>
    </message>
    <message>
        <source>底线</source>
        <translation>底線</translation>
    </message>
    <message>
        <source>删除线</source>
        <translation>刪除線</translation>
    </message>
    <message>
        <source>空白不着色</source>
        <translation>空白不著色</translation>
    </message>
    <message>
        <source>空白沿用前面的颜色，行首的空白不着色；输出只会更短。</source>
        <translation>空白沿用前面的顏色，行首的空白不著色；輸出只會更短。</translation>
    </message>
    <message>
        <source>{hex} 为 rrggbb，{HEX} 为 RRGGBB，{r} {g} {b} 为 0–255 的色值；{{ 和 }} 写出大括号。</source>
        <translation>{hex} 為 rrggbb，{HEX} 為 RRGGBB，{r} {g} {b} 為 0–255 的色值；{{ 和 }} 寫出大括號。</translation>
    </message>
    <message>
        <source>开头：</source>
        <translation>開頭：</translation>
    </message>
    <message>
        <source>模板开头</source>
        <translation>範本開頭</translation>
    </message>
    <message>
        <source>每段颜色之前写出的文字。</source>
        <translation>每段顏色之前寫出的文字。</translation>
    </message>
    <message>
        <source>结尾：</source>
        <translation>結尾：</translation>
    </message>
    <message>
        <source>模板结尾</source>
        <translation>範本結尾</translation>
    </message>
    <message>
        <source>每段颜色之后写出的文字。</source>
        <translation>每段顏色之後寫出的文字。</translation>
    </message>
    <message>
        <source>行尾：</source>
        <translation>行尾：</translation>
    </message>
    <message>
        <source>模板行尾</source>
        <translation>範本行尾</translation>
    </message>
    <message>
        <source>每次换行之前写出的文字，不含颜色。</source>
        <translation>每次換行之前寫出的文字，不含顏色。</translation>
    </message>
    <message>
        <source>更多格式输出</source>
        <translation>更多格式輸出</translation>
    </message>
    <message>
        <source>长度结果</source>
        <translation>長度結果</translation>
    </message>
    <message>
        <source>更多格式字数</source>
        <translation>更多格式字數</translation>
    </message>
    <message>
        <source>所选格式没有这种代码。</source>
        <translation>所選格式沒有這種代碼。</translation>
    </message>
    <message>
        <source>放不下：上限 %1 字，最短为 %2 字</source>
        <translation>放不下：上限 %1 字，最短為 %2 字</translation>
    </message>
    <message>
        <source>正在转换…</source>
        <translation>正在轉換…</translation>
    </message>
    <message>
        <source>请填写%1。</source>
        <translation>請填寫%1。</translation>
    </message>
    <message>
        <source>%1：占位符 %2 没有闭合。</source>
        <translation>%1：佔位符 %2 沒有閉合。</translation>
    </message>
    <message>
        <source>%1：没有 %2 这个占位符。</source>
        <translation>%1：沒有 %2 這個佔位符。</translation>
    </message>
    <message>
        <source>%1：不能含颜色占位符 %2。</source>
        <translation>%1：不能含顏色佔位符 %2。</translation>
    </message>
    <message>
        <source>%1：单独的 }，大括号请写 }}。</source>
        <translation>%1：單獨的 }，大括號請寫 }}。</translation>
    </message>
    <message>
        <source>字数：%1</source>
        <translation>字數：%1</translation>
    </message>
    <message>
        <source>每行最多：</source>
        <translation>每行最多：</translation>
    </message>
    <message>
        <source>每行长度上限</source>
        <translation>每行長度上限</translation>
    </message>
    <message>
        <source>总共最多：</source>
        <translation>總共最多：</translation>
    </message>
    <message>
        <source>放不下：第 %1 行最短为 %2 字，每行上限 %3 字</source>
        <translation>放不下：第 %1 行最短為 %2 字，每行上限 %3 字</translation>
    </message>
    <message>
        <source>最长一行 %1 字（每行上限 %2）</source>
        <translation>最長一行 %1 字（每行上限 %2）</translation>
    </message>
    <message>
        <source>%1 字（上限 %2）</source>
        <translation>%1 字（上限 %2）</translation>
    </message>
    <message>
        <source>每 %1 列换一次颜色：%2</source>
        <translation>每 %1 欄換一次顏色：%2</translation>
    </message>
    <message>
        <source>，</source>
        <translation>，</translation>
    </message>
    <message>
        <source>每一行输出最多多少字（不含换行），如一条聊天消息；按 UTF-16 单位计，与“字数”相同：字母和常用汉字各算 1，表情符号和带组合附加符号的字算 2 或更多。放不下时每隔几列才换一次颜色。0 为不限。</source>
        <translation>每一行輸出最多多少字（不含換行），如一則聊天訊息；按 UTF-16 單位計，與「字數」相同：字母和常用漢字各算 1，表情符號和帶組合附加符號的字算 2 或更多。放不下時每隔幾欄才換一次顏色。0 為不限。</translation>
    </message>
    <message>
        <source>输出最多多少字，按 UTF-16 单位计，与“字数”相同：字母和常用汉字各算 1，表情符号和带组合附加符号的字算 2 或更多。放不下时每隔几列才换一次颜色。0 为不限。</source>
        <translation>輸出最多多少字，按 UTF-16 單位計，與「字數」相同：字母和常用漢字各算 1，表情符號和帶組合附加符號的字算 2 或更多。放不下時每隔幾欄才換一次顏色。0 為不限。</translation>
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
        <translation>HTML font 標籤</translation>
    </message>
    <message>
        <source>HTML5 span 标签</source>
        <translation>HTML5 span 標籤</translation>
    </message>
    <message>
        <source>自定模板</source>
        <translation>自訂範本</translation>
    </message>
    <message>
        <source>JSON 色段</source>
        <translation>JSON 色段</translation>
    </message>
    <message>
        <source>预览正文</source>
        <translation>預覽內文</translation>
    </message>
    <message>
        <source>预览页面</source>
        <translation>預覽頁面</translation>
    </message>
    <message>
        <source>终端 ANSI 颜色</source>
        <translation>終端機 ANSI 顏色</translation>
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
        <translation>Minecraft JSON（/tellraw）</translation>
    </message>
    <message>
        <source>Minecraft 服务器简介 motd=</source>
        <translation>Minecraft 伺服器簡介 motd=</translation>
    </message>
    <message>
        <source>Minecraft 16 色 &amp;0–&amp;f</source>
        <translation>Minecraft 16 色 &amp;0–&amp;f</translation>
    </message>
    <message>
        <source>Minecraft 16 色 §0–§f</source>
        <translation>Minecraft 16 色 §0–§f</translation>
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
        <translation>遊戲聊天</translation>
    </message>
    <message>
        <source>网页</source>
        <translation>網頁</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>資料</translation>
    </message>
    <message>
        <source>论坛</source>
        <translation>論壇</translation>
    </message>
    <message>
        <source>终端</source>
        <translation>終端機</translation>
    </message>
</context>
<context>
    <name>rainquill::PortalColourPicker</name>
    <message>
        <source>桌面门户在取色时退出了。</source>
        <translation>桌面入口在取色時結束了。</translation>
    </message>
    <message>
        <source>桌面门户的回答无法理解。</source>
        <translation>無法理解桌面入口的回應。</translation>
    </message>
    <message>
        <source>桌面中止了取色。</source>
        <translation>桌面中止了取色。</translation>
    </message>
    <message>
        <source>桌面没有给出颜色。</source>
        <translation>桌面沒有提供顏色。</translation>
    </message>
</context>
<context>
    <name>rainquill::PortalPick</name>
    <message>
        <source>当前桌面不提供屏幕取色功能。</source>
        <translation>目前的桌面不提供螢幕取色功能。</translation>
    </message>
    <message>
        <source>无法取得颜色：%1</source>
        <translation>無法取得顏色：%1</translation>
    </message>
</context>
<context>
    <name>rainquill::PresetsManager</name>
    <message>
        <source>管理预设</source>
        <translation>管理預設</translation>
    </message>
    <message>
        <source>搜索预设</source>
        <translation>搜尋預設</translation>
    </message>
    <message>
        <source>已保存的预设</source>
        <translation>已儲存的預設</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>套用</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>重新命名</translation>
    </message>
    <message>
        <source>删除…</source>
        <translation>刪除…</translation>
    </message>
    <message>
        <source>导出…</source>
        <translation>匯出…</translation>
    </message>
    <message>
        <source>导入…</source>
        <translation>匯入…</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>要删除预设“%1”吗？</source>
        <translation>要刪除預設「%1」嗎？</translation>
    </message>
    <message numerus="yes">
        <source>要删除选中的 %n 个预设吗？</source>
        <translation>
            <numerusform>要刪除選取的 %n 個預設嗎？</numerusform>
        </translation>
    </message>
    <message>
        <source>删除预设</source>
        <translation>刪除預設</translation>
    </message>
    <message>
        <source>预设</source>
        <translation>預設</translation>
    </message>
    <message numerus="yes">
        <source>共 %n 个预设</source>
        <translation>
            <numerusform>共 %n 個預設</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>显示 %1 个，共 %n 个预设</source>
        <translation>
            <numerusform>顯示 %1 個，共 %n 個預設</numerusform>
        </translation>
    </message>
    <message>
        <source>还没有预设。用“预设”菜单里的“保存为预设…”保存当前的颜色，或用“导入…”从文件导入。</source>
        <translation>還沒有預設。用「預設」選單裡的「儲存為預設…」儲存目前的顏色，或用「匯入…」從檔案匯入。</translation>
    </message>
</context>
<context>
    <name>rainquill::PreviewView</name>
    <message>
        <source>预览无法显示：显示预览的浏览器进程意外结束了。
文字和代码都不受影响，下次转换时预览会重新显示。</source>
        <translation>預覽無法顯示：顯示預覽的瀏覽器程序意外結束了。
文字和程式碼都不受影響，下次轉換時預覽會重新顯示。</translation>
    </message>
    <message>
        <source>预览提示</source>
        <translation>預覽提示</translation>
    </message>
</context>
<context>
    <name>rainquill::RampEditor</name>
    <message>
        <source>添加色标</source>
        <comment>history</comment>
        <translation>新增色標</translation>
    </message>
    <message>
        <source>移动色标</source>
        <comment>history</comment>
        <translation>移動色標</translation>
    </message>
    <message>
        <source>删除色标</source>
        <comment>history</comment>
        <translation>刪除色標</translation>
    </message>
    <message>
        <source>色标 %1/%2：%3，位于 %4%</source>
        <translation>色標 %1/%2：%3，位於 %4%</translation>
    </message>
    <message>
        <source>色标</source>
        <translation>色標</translation>
    </message>
    <message>
        <source>方向键移动，Insert 添加，Delete 删除，Enter 选择颜色；菜单键打开其余操作（如从屏幕取色）</source>
        <translation>方向鍵移動，Insert 新增，Delete 刪除，Enter 選擇顏色；選單鍵開啟其餘操作（如從螢幕取色）</translation>
    </message>
</context>
<context>
    <name>rainquill::StatusBar</name>
    <message>
        <source>：</source>
        <translation>：</translation>
    </message>
</context>
<context>
    <name>rainquill::WindowHistory</name>
    <message>
        <source>撤销%1</source>
        <translation>復原%1</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>復原</translation>
    </message>
    <message>
        <source>重做%1</source>
        <translation>重做%1</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>输入</source>
        <comment>history</comment>
        <translation>輸入</translation>
    </message>
</context>
<context>
    <name>rainquill::WindowImport</name>
    <message>
        <source>导入渐变文字…</source>
        <translation>匯入漸層文字…</translation>
    </message>
    <message>
        <source>粘贴的是渐变文字（%1）</source>
        <translation>貼上的是漸層文字（%1）</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>匯入</translation>
    </message>
</context>
<context>
    <name>rainquill::WindowPresets</name>
    <message>
        <source>预设</source>
        <translation>預設</translation>
    </message>
    <message>
        <source>保存为预设…</source>
        <translation>儲存為預設…</translation>
    </message>
    <message>
        <source>导出预设</source>
        <translation>匯出預設</translation>
    </message>
    <message>
        <source>导入预设…</source>
        <translation>匯入預設…</translation>
    </message>
    <message>
        <source>反转颜色</source>
        <translation>反轉顏色</translation>
    </message>
    <message>
        <source>混色：标准</source>
        <translation>混色：標準</translation>
    </message>
    <message>
        <source>混色：感知 (OKLab)</source>
        <translation>混色：感知 (OKLab)</translation>
    </message>
    <message>
        <source>预设的名称不能是空白。</source>
        <translation>預設的名稱不能是空白。</translation>
    </message>
    <message>
        <source>已经有名为“%1”的预设。</source>
        <translation>已經有名為「%1」的預設。</translation>
    </message>
    <message>
        <source>找不到名为“%1”的预设。</source>
        <translation>找不到名為「%1」的預設。</translation>
    </message>
    <message>
        <source>“%1”是内置预设，不能改名、替换或删除。</source>
        <translation>「%1」是內建預設，不能改名、替換或刪除。</translation>
    </message>
    <message>
        <source>无法读取文件“%1”：%2</source>
        <translation>無法讀取檔案「%1」：%2</translation>
    </message>
    <message>
        <source>文件“%1”不是预设文件：第 %2 字节处的 JSON 有误（%3）。</source>
        <translation>檔案「%1」不是預設檔案：第 %2 位元組處的 JSON 有誤（%3）。</translation>
    </message>
    <message>
        <source>文件“%1”中的第 %2 个预设有误。</source>
        <translation>檔案「%1」中的第 %2 個預設有誤。</translation>
    </message>
    <message>
        <source>文件“%1”不是预设文件。</source>
        <translation>檔案「%1」不是預設檔案。</translation>
    </message>
    <message>
        <source>文件“%1”是较新版本的预设文件（第 %2 版），这个版本的程序无法读取。</source>
        <translation>檔案「%1」是較新版本的預設檔案（第 %2 版），這個版本的程式無法讀取。</translation>
    </message>
    <message>
        <source>无法写入文件“%1”：%2</source>
        <translation>無法寫入檔案「%1」：%2</translation>
    </message>
    <message>
        <source>预设文件“%1”无法读取；为免覆盖其中的预设，在它修好或移走之前不能保存预设。</source>
        <translation>預設檔案「%1」無法讀取；為免覆蓋其中的預設，在它修好或移走之前不能儲存預設。</translation>
    </message>
    <message>
        <source>预设文件“%1”无法读取，仍留在原处。在它修好或移走之前，预设不会保存。</source>
        <translation>預設檔案「%1」無法讀取，仍留在原處。在它修好或移走之前，預設不會儲存。</translation>
    </message>
    <message>
        <source>预设文件“%1”无法读取，已改名为“%2”留存。内置预设照常可用，新保存的预设会存入新的预设文件。</source>
        <translation>預設檔案「%1」無法讀取，已改名為「%2」留存。內建預設照常可用，新儲存的預設會存入新的預設檔案。</translation>
    </message>
    <message>
        <source>预设文件 (*.json)</source>
        <translation>預設檔案 (*.json)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>所有檔案 (*)</translation>
    </message>
    <message>
        <source>保存为预设</source>
        <translation>儲存為預設</translation>
    </message>
    <message>
        <source>预设名称：</source>
        <translation>預設名稱：</translation>
    </message>
    <message>
        <source>我的预设</source>
        <translation>我的預設</translation>
    </message>
    <message>
        <source>已经有名为“%1”的预设。要用现在的颜色替换它吗？</source>
        <translation>已經有名為「%1」的預設。要用現在的顏色替換它嗎？</translation>
    </message>
    <message>
        <source>导入预设</source>
        <translation>匯入預設</translation>
    </message>
    <message>
        <source>管理预设…</source>
        <translation>管理預設…</translation>
    </message>
    <message numerus="yes">
        <source>全部 %n 个已保存的预设…</source>
        <translation>
            <numerusform>全部 %n 個已儲存的預設…</numerusform>
        </translation>
    </message>
    <message>
        <source>文件中的预设都已经有了，没有导入新的预设。</source>
        <translation>檔案中的預設都已經有了，沒有匯入新的預設。</translation>
    </message>
    <message numerus="yes">
        <source>已导入 %n 个预设。</source>
        <translation>
            <numerusform>已匯入 %n 個預設。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已导入 %n 个预设，%1 个改了名。</source>
        <translation>
            <numerusform>已匯入 %n 個預設，%1 個改了名稱。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>文件中另有 %n 个预设没有导入：一次最多导入 %1 个。</source>
        <translation>
            <numerusform>檔案中另有 %n 個預設沒有匯入：一次最多匯入 %1 個。</numerusform>
        </translation>
    </message>
    <message>
        <source>应用预设</source>
        <comment>history</comment>
        <translation>套用預設</translation>
    </message>
    <message>
        <source>保存预设</source>
        <comment>history</comment>
        <translation>儲存預設</translation>
    </message>
    <message>
        <source>重命名预设</source>
        <comment>history</comment>
        <translation>重新命名預設</translation>
    </message>
    <message>
        <source>删除预设</source>
        <comment>history</comment>
        <translation>刪除預設</translation>
    </message>
    <message>
        <source>导入预设</source>
        <comment>history</comment>
        <translation>匯入預設</translation>
    </message>
    <message>
        <source>反转颜色</source>
        <comment>history</comment>
        <translation>反轉顏色</translation>
    </message>
    <message>
        <source>混色更改</source>
        <comment>history</comment>
        <translation>混色變更</translation>
    </message>
    <message>
        <source>移动预设</source>
        <comment>history</comment>
        <translation>移動預設</translation>
    </message>
</context>
</TS>