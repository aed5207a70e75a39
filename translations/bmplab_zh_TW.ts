<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>ControlTexts</name>
    <message>
        <source>Loads a picture into the left pane and shows the result of each button or slider in the right pane; Ctrl+H opens the histogram window</source>
        <translation>將圖片載入左側窗格，並在右側窗格顯示每個按鈕或滑桿的結果；Ctrl+H 開啟直方圖視窗</translation>
    </message>
    <message>
        <source>Source picture</source>
        <translation>來源圖片</translation>
    </message>
    <message>
        <source>The picture every operation starts from, drawn at its own size from the top-left corner; hovering shows the pixel under the mouse, a press copies the picture into the result with the pressed colour transparent</source>
        <translation>每個運算的起點圖片，以原尺寸從左上角繪出；滑鼠停留時顯示其下的像素，按一下則把圖片複製到結果，並將按到的顏色設為透明</translation>
    </message>
    <message>
        <source>Result picture</source>
        <translation>結果圖片</translation>
    </message>
    <message>
        <source>The result of the last operation, which Save writes; hovering shows the pixel under the mouse, a double click opens a viewer of the whole picture</source>
        <translation>最近一次運算的結果，即 Save 寫出的圖片；滑鼠停留時顯示其下的像素，按兩下開啟整張圖片的檢視器</translation>
    </message>
    <message>
        <source>Binarization threshold</source>
        <translation>二值化臨界值</translation>
    </message>
    <message>
        <source>Names the threshold slider beside it</source>
        <translation>標示旁邊的臨界值滑桿</translation>
    </message>
    <message>
        <source>Brightness change</source>
        <translation>亮度增減量</translation>
    </message>
    <message>
        <source>Names the brightness slider beside it</source>
        <translation>標示旁邊的亮度滑桿</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>載入</translation>
    </message>
    <message>
        <source>Opens a file dialog and shows the chosen picture in the source pane; the result pane keeps its picture</source>
        <translation>開啟檔案對話框，並在來源窗格顯示所選的圖片；結果窗格保留原有圖片</translation>
    </message>
    <message>
        <source>Loads a picture file into the source pane (Ctrl+O)</source>
        <translation>將圖檔載入來源窗格（Ctrl+O）</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>存檔</translation>
    </message>
    <message>
        <source>Saves the result pane&apos;s picture in the kind its file name&apos;s extension names, BMP when it names none that can be written (Ctrl+S)</source>
        <translation>以檔名副檔名所指的格式儲存結果窗格的圖片，副檔名不是可寫入的格式時存成 BMP（Ctrl+S）</translation>
    </message>
    <message>
        <source>Moving it binarizes the source picture at once and shows the threshold in the box beside it</source>
        <translation>移動時立即將來源圖片二值化，並在旁邊的方塊顯示臨界值</translation>
    </message>
    <message>
        <source>Threshold 0..255: each step binarizes the source, white where its gray level is above the threshold</source>
        <translation>臨界值 0..255：每移一步就將來源二值化，灰階值大於臨界值處為白色</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>臨界值</translation>
    </message>
    <message>
        <source>The binarization threshold, shown once the slider moves or 二值化 runs</source>
        <translation>二值化臨界值，在滑桿移動或執行「二值化」後顯示</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation>灰階</translation>
    </message>
    <message>
        <source>Makes the result a gray picture of the source</source>
        <translation>將來源轉成灰階圖片作為結果</translation>
    </message>
    <message>
        <source>Every pixel becomes its gray level: 0.299 R + 0.587 G + 0.114 B, truncated, so white becomes 254</source>
        <translation>每個像素變成其灰階值：0.299 R + 0.587 G + 0.114 B，無條件捨去，因此白色變成 254</translation>
    </message>
    <message>
        <source>Binarize</source>
        <translation>二值化</translation>
    </message>
    <message>
        <source>Binarizes the source at the threshold slider&apos;s value and shows the threshold in the box beside the slider</source>
        <translation>以臨界值滑桿的值將來源二值化，並在滑桿旁的方塊顯示臨界值</translation>
    </message>
    <message>
        <source>White where the gray level is above the threshold, black elsewhere; gray level = 0.299 R + 0.587 G + 0.114 B, truncated, so white is 254</source>
        <translation>灰階值大於臨界值處為白色，其餘為黑色；灰階值 = 0.299 R + 0.587 G + 0.114 B，無條件捨去，因此白色為 254</translation>
    </message>
    <message>
        <source>Low-pass filter</source>
        <translation>低通濾波</translation>
    </message>
    <message>
        <source>Smooths the source: each pixel becomes the mean of the blue values of the 3×3 pixels around it, in all three channels</source>
        <translation>使來源平滑：每個像素的三個通道都變成其周圍 3×3 像素藍色值的平均</translation>
    </message>
    <message>
        <source>3×3 mean of the blue channel, truncated, as a gray picture; outside the picture counts as 0</source>
        <translation>藍色通道的 3×3 平均，無條件捨去，結果為灰階圖片；圖片以外視為 0</translation>
    </message>
    <message>
        <source>Edge detection</source>
        <translation>邊緣偵測</translation>
    </message>
    <message>
        <source>Bright where the blue values change across a pixel&apos;s 3×3 neighbourhood, black where they are even</source>
        <translation>像素 3×3 鄰域內藍色值有變化處為亮，均勻處為黑</translation>
    </message>
    <message>
        <source>Blue channel: |sum of the 3 below − sum of the 3 above| / 4 + |sum of the 3 left − sum of the 3 right| / 4, each truncated, as a gray picture; outside the picture counts as 0</source>
        <translation>藍色通道：|下方 3 個之和 − 上方 3 個之和| / 4 + |左方 3 個之和 − 右方 3 個之和| / 4，各自無條件捨去，結果為灰階圖片；圖片以外視為 0</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>旋轉</translation>
    </message>
    <message>
        <source>Turns by angle × 6.2832 / 360 radians, each result pixel taking the source pixel it maps back to (truncated, no interpolation); from then on the result pane takes each result&apos;s size</source>
        <translation>旋轉 角度 × 6.2832 / 360 弧度，每個結果像素取其反向對應到的來源像素（無條件捨去，不內插）；此後結果窗格隨每個結果改變大小</translation>
    </message>
    <message>
        <source>Turns the source clockwise by the whole degrees in the box beside it, about its top-left corner, white around it</source>
        <translation>以左上角為中心，將來源順時針旋轉旁邊方塊中的整數度數，四周補白色</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>The rotation&apos;s angle in whole degrees, clockwise, read when 任意角度旋轉 is pressed</source>
        <translation>旋轉的角度，整數度數，順時針，按下「任意角度旋轉」時讀取</translation>
    </message>
    <message>
        <source>Median filter</source>
        <translation>中值濾波</translation>
    </message>
    <message>
        <source>Removes specks: each pixel becomes the median of the blue values of the 3×3 pixels around it, in all three channels</source>
        <translation>去除雜點：每個像素的三個通道都變成其周圍 3×3 像素藍色值的中位數</translation>
    </message>
    <message>
        <source>3×3 median of the blue channel, as a gray picture; outside the picture counts as 0</source>
        <translation>藍色通道的 3×3 中位數，結果為灰階圖片；圖片以外視為 0</translation>
    </message>
    <message>
        <source>Dilation</source>
        <translation>膨脹</translation>
    </message>
    <message>
        <source>Reads test.bmp from the current folder into the source pane and dilates it into the result pane</source>
        <translation>從目前資料夾讀取 test.bmp 到來源窗格，並將其膨脹的結果放入結果窗格</translation>
    </message>
    <message>
        <source>Loads test.bmp as the source, then each pixel becomes the sum of its eight neighbours&apos; blue values, at most 255, as a gray picture; outside the picture counts as 0</source>
        <translation>載入 test.bmp 作為來源，然後每個像素變成其八個鄰居藍色值之和，最多 255，結果為灰階圖片；圖片以外視為 0</translation>
    </message>
    <message>
        <source>Erosion</source>
        <translation>侵蝕</translation>
    </message>
    <message>
        <source>Reads test.bmp from the current folder into the source pane and erodes it into the result pane</source>
        <translation>從目前資料夾讀取 test.bmp 到來源窗格，並將其侵蝕的結果放入結果窗格</translation>
    </message>
    <message>
        <source>Loads test.bmp as the source, then each pixel becomes the bitwise AND of the 3×3 blue values, as a gray picture; outside the picture counts as 0</source>
        <translation>載入 test.bmp 作為來源，然後每個像素變成 3×3 藍色值的位元 AND，結果為灰階圖片；圖片以外視為 0</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>透明</translation>
    </message>
    <message>
        <source>Reads color.bmp from the current folder into the source pane and asks for a press on it; a press on the window&apos;s free area makes the result opaque again</source>
        <translation>從目前資料夾讀取 color.bmp 到來源窗格，並請你在圖上按一下；在視窗空白處按一下則使結果恢復不透明</translation>
    </message>
    <message>
        <source>Loads color.bmp as the source; a press on it then copies it into the result with the pressed colour transparent</source>
        <translation>載入 color.bmp 作為來源；之後在圖上按一下，即把它複製到結果，並將按到的顏色設為透明</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Brightens or darkens the source by the brightness slider&apos;s value</source>
        <translation>以亮度滑桿的值調亮或調暗來源</translation>
    </message>
    <message>
        <source>Adds the brightness slider&apos;s value (−255..255) to every red, green and blue value, within 0..255</source>
        <translation>將亮度滑桿的值（−255..255）加到每個紅、綠、藍值上，限制在 0..255</translation>
    </message>
    <message>
        <source>Negative</source>
        <translation>底片</translation>
    </message>
    <message>
        <source>Makes the result the negative of the source</source>
        <translation>將來源的負片作為結果</translation>
    </message>
    <message>
        <source>Every red, green and blue value v becomes 255 − v</source>
        <translation>每個紅、綠、藍值 v 變成 255 − v</translation>
    </message>
    <message>
        <source>Contrast stretch</source>
        <translation>對比拉伸</translation>
    </message>
    <message>
        <source>Stretches each colour channel of the source away from its mean</source>
        <translation>將來源的每個色彩通道以其平均值為中心拉開</translation>
    </message>
    <message>
        <source>Each channel&apos;s value t becomes 2t − m, within 0..255, m being that channel&apos;s truncated mean over the picture</source>
        <translation>每個通道的值 t 變成 2t − m，限制在 0..255，m 為該通道在整張圖片上無條件捨去的平均值</translation>
    </message>
    <message>
        <source>Gray contrast stretch</source>
        <translation>灰階對比拉伸</translation>
    </message>
    <message>
        <source>Makes the source gray and stretches its levels away from their mean</source>
        <translation>將來源轉成灰階，並以平均值為中心拉開灰階</translation>
    </message>
    <message>
        <source>Gray level first (0.299 R + 0.587 G + 0.114 B, truncated), then each level t becomes 2t − m, within 0..255, m being the truncated mean gray level</source>
        <translation>先取灰階值（0.299 R + 0.587 G + 0.114 B，無條件捨去），再將每個灰階 t 變成 2t − m，限制在 0..255，m 為無條件捨去的平均灰階值</translation>
    </message>
    <message>
        <source>Moving it changes the source&apos;s brightness at once and shows the change in the box beside it</source>
        <translation>移動時立即改變來源的亮度，並在旁邊的方塊顯示增減量</translation>
    </message>
    <message>
        <source>Change −255..255: each step adds it to every red, green and blue value of the source, within 0..255</source>
        <translation>增減量 −255..255：每移一步就將它加到來源的每個紅、綠、藍值上，限制在 0..255</translation>
    </message>
    <message>
        <source>Brightness change shown</source>
        <translation>顯示的亮度增減量</translation>
    </message>
    <message>
        <source>The brightness slider&apos;s value, shown once the slider moves</source>
        <translation>亮度滑桿的值，在滑桿移動後顯示</translation>
    </message>
    <message>
        <source>Shows a pane&apos;s whole picture and follows the pane; Esc closes it, H opens the histogram window</source>
        <translation>顯示窗格的整張圖片並隨窗格更新；Esc 關閉，H 開啟直方圖視窗</translation>
    </message>
    <message>
        <source>Whole source picture</source>
        <translation>整張來源圖片</translation>
    </message>
    <message>
        <source>Whole result picture</source>
        <translation>整張結果圖片</translation>
    </message>
    <message>
        <source>Pixel under the mouse</source>
        <translation>滑鼠下的像素</translation>
    </message>
    <message>
        <source>x, y, red, green, blue and gray level of the pixel under the mouse</source>
        <translation>滑鼠下像素的 x、y、紅、綠、藍與灰階值</translation>
    </message>
    <message>
        <source>Comparison</source>
        <translation>比較</translation>
    </message>
    <message>
        <source>What Space, S or D shows, or why the panes cannot be compared</source>
        <translation>空白鍵、S 或 D 所顯示的內容，或窗格無法比較的原因</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>比例</translation>
    </message>
    <message>
        <source>Screen pixels per picture pixel, as a percentage</source>
        <translation>每個圖片像素佔的螢幕像素，以百分比表示</translation>
    </message>
    <message>
        <source>The histograms of the source and the result with their statistics; Ctrl+C copies the statistics lines as text and the charts as an image, Esc closes it</source>
        <translation>來源與結果的直方圖及其統計；Ctrl+C 將統計行複製為文字、將圖表複製為影像，Esc 關閉</translation>
    </message>
    <message>
        <source>Ctrl+C copies both statistics lines as text and the charts as an image</source>
        <translation>Ctrl+C 將兩行統計複製為文字、將圖表複製為影像</translation>
    </message>
    <message>
        <source>Gray curve</source>
        <translation>灰階曲線</translation>
    </message>
    <message>
        <source>The curve of the gray levels, on both charts and in their readouts</source>
        <translation>灰階值的曲線，顯示於兩張圖表及其讀數</translation>
    </message>
    <message>
        <source>Shows or hides the gray levels&apos; curve (0.299 R + 0.587 G + 0.114 B, truncated)</source>
        <translation>顯示或隱藏灰階值曲線（0.299 R + 0.587 G + 0.114 B，無條件捨去）</translation>
    </message>
    <message>
        <source>Red curve</source>
        <translation>紅色曲線</translation>
    </message>
    <message>
        <source>The curve of the red values, on both charts and in their readouts</source>
        <translation>紅色值的曲線，顯示於兩張圖表及其讀數</translation>
    </message>
    <message>
        <source>Shows or hides the red values&apos; curve</source>
        <translation>顯示或隱藏紅色值曲線</translation>
    </message>
    <message>
        <source>Green curve</source>
        <translation>綠色曲線</translation>
    </message>
    <message>
        <source>The curve of the green values, on both charts and in their readouts</source>
        <translation>綠色值的曲線，顯示於兩張圖表及其讀數</translation>
    </message>
    <message>
        <source>Shows or hides the green values&apos; curve</source>
        <translation>顯示或隱藏綠色值曲線</translation>
    </message>
    <message>
        <source>Blue curve</source>
        <translation>藍色曲線</translation>
    </message>
    <message>
        <source>The curve of the blue values, on both charts and in their readouts</source>
        <translation>藍色值的曲線，顯示於兩張圖表及其讀數</translation>
    </message>
    <message>
        <source>Shows or hides the blue values&apos; curve</source>
        <translation>顯示或隱藏藍色值曲線</translation>
    </message>
    <message>
        <source>Logarithmic counts</source>
        <translation>對數計數</translation>
    </message>
    <message>
        <source>Draws the counts on a logarithmic scale, so that small counts show beside large ones</source>
        <translation>以對數刻度繪製計數，使小的計數在大的計數旁也看得見</translation>
    </message>
    <message>
        <source>Heights by the logarithm of 1 + count instead of the count</source>
        <translation>高度取 1 + 計數 的對數，而非計數本身</translation>
    </message>
    <message>
        <source>Source histogram</source>
        <translation>來源直方圖</translation>
    </message>
    <message>
        <source>How many pixels of the source have each level 0..255, for each curve shown; the orange line is the binarization threshold, which a drag moves; hovering shows the counts under the mouse</source>
        <translation>來源中每個值 0..255 各有多少像素，依顯示的每條曲線；橘色線是二值化臨界值，可拖曳移動；滑鼠停留時顯示其下的計數</translation>
    </message>
    <message>
        <source>Source statistics</source>
        <translation>來源統計</translation>
    </message>
    <message>
        <source>Size, and the gray levels&apos; minimum, maximum, mean and standard deviation of the source</source>
        <translation>來源的大小，以及灰階值的最小值、最大值、平均值與標準差</translation>
    </message>
    <message>
        <source>Result histogram</source>
        <translation>結果直方圖</translation>
    </message>
    <message>
        <source>How many pixels of the result have each level 0..255, for each curve shown; hovering shows the counts under the mouse</source>
        <translation>結果中每個值 0..255 各有多少像素，依顯示的每條曲線；滑鼠停留時顯示其下的計數</translation>
    </message>
    <message>
        <source>Result statistics</source>
        <translation>結果統計</translation>
    </message>
    <message>
        <source>Size, the gray levels&apos; minimum, maximum, mean and standard deviation of the result, and, when both have the same size, how many pixels differ from the source</source>
        <translation>結果的大小、灰階值的最小值、最大值、平均值與標準差，以及兩者大小相同時與來源不同的像素數</translation>
    </message>
    <message>
        <source>Asks for a file name, and before it replaces an existing file; writes through a temporary file, so a failed save leaves the old file as it was</source>
        <translation>詢問檔名，取代既有檔案前也會先詢問；經由暫存檔寫入，因此存檔失敗時舊檔保持原樣</translation>
    </message>
    <message>
        <source>+ and - or the wheel zoom, 1 shows one picture pixel per screen pixel, F fits the picture, a drag or the arrow keys pan; while the panes have the same size, Space shows the other pane, S splits source and result at a divider that a drag moves, D shows where they differ</source>
        <translation>+ 與 - 或滾輪縮放，1 以一個螢幕像素顯示一個圖片像素，F 使圖片符合視窗，拖曳或方向鍵平移；兩個窗格大小相同時，按住空白鍵顯示另一個窗格，S 以可拖曳的分隔線並排來源與結果，D 顯示兩者不同之處</translation>
    </message>
</context>
<context>
    <name>HistogramChart</name>
    <message>
        <source>red %1</source>
        <translation>紅 %1</translation>
    </message>
    <message>
        <source>green %1</source>
        <translation>綠 %1</translation>
    </message>
    <message>
        <source>blue %1</source>
        <translation>藍 %1</translation>
    </message>
    <message>
        <source>gray %1</source>
        <translation>灰 %1</translation>
    </message>
    <message>
        <source>level %1</source>
        <translation>值 %1</translation>
    </message>
</context>
<context>
    <name>HistogramWindow</name>
    <message>
        <source>%1 empty</source>
        <extracomment>%1 is the pane, &quot;source&quot; or &quot;result&quot;</extracomment>
        <translation>%1 無圖片</translation>
    </message>
    <message>
        <source>%1 %2 × %3 · gray min %4 max %5 mean %6 sd %7</source>
        <extracomment>%1 is the pane, &quot;source&quot; or &quot;result&quot;; %2 × %3 its size; then its gray levels&apos; least, greatest, mean and standard deviation</extracomment>
        <translation>%1 %2 × %3 · 灰階 最小 %4 最大 %5 平均 %6 標準差 %7</translation>
    </message>
    <message>
        <source>Histogram - %1</source>
        <translation>直方圖 - %1</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>灰階</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>紅色</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>綠色</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>藍色</translation>
    </message>
    <message>
        <source>Logarithmic counts</source>
        <translation>對數計數</translation>
    </message>
    <message>
        <source>source</source>
        <translation>來源</translation>
    </message>
    <message>
        <source>result</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>changed %1</source>
        <extracomment>%1 is the number of pixels that differ between the source and the result</extracomment>
        <translation>變更 %1</translation>
    </message>
</context>
<context>
    <name>PixelReadout</name>
    <message>
        <source>x %1, y %2: R %3, G %4, B %5, gray %6</source>
        <translation>x %1，y %2：紅 %3，綠 %4，藍 %5，灰階 %6</translation>
    </message>
</context>
<context>
    <name>StepsWindow</name>
    <message>
        <source>Steps - %1</source>
        <translation>步驟 - %1</translation>
    </message>
    <message>
        <source>Copy as a command</source>
        <translation>複製為命令</translation>
    </message>
    <message>
        <source>One bmplab-cli command that remakes the result from the file (Ctrl+Shift+C)</source>
        <translation>從檔案重新做出結果的一道 bmplab-cli 命令（Ctrl+Shift+C）</translation>
    </message>
    <message>
        <source>Copy as Python</source>
        <translation>複製為 Python</translation>
    </message>
    <message>
        <source>A short script on the bmplab module that remakes the result from the file</source>
        <translation>以 bmplab 模組從檔案重新做出結果的簡短指令碼</translation>
    </message>
    <message>
        <source>Read %1</source>
        <translation>讀取 %1</translation>
    </message>
    <message>
        <source>A pasted picture</source>
        <translation>貼上的圖片</translation>
    </message>
    <message>
        <source>The transparent copy of the source (%1)</source>
        <translation>來源的透明複本（%1）</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Both panes are empty: there is no picture to copy.</source>
        <translation>兩個窗格都是空的：沒有可複製的圖片。</translation>
    </message>
    <message>
        <source>The clipboard holds no picture and no file name to paste.</source>
        <translation>剪貼簿中沒有可貼上的圖片或檔名。</translation>
    </message>
    <message>
        <source>The result pane holds no picture to use as the source.</source>
        <translation>結果窗格中沒有可作為來源的圖片。</translation>
    </message>
    <message>
        <source>Use as the source</source>
        <translation>作為來源</translation>
    </message>
    <message>
        <source>Copy the picture</source>
        <translation>複製圖片</translation>
    </message>
    <message>
        <source>Paste as the source</source>
        <translation>貼上作為來源</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>復原</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Copy the steps as a command</source>
        <translation>將步驟複製為命令</translation>
    </message>
    <message>
        <source>Steps...</source>
        <translation>步驟...</translation>
    </message>
    <message>
        <source>View the source</source>
        <translation>檢視來源</translation>
    </message>
    <message>
        <source>View the result</source>
        <translation>檢視結果</translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation>直方圖</translation>
    </message>
</context>
<context>
    <name>ViewerWindow</name>
    <message>
        <source>Different sizes (source %1, result %2): showing the source</source>
        <translation>尺寸不同（來源 %1，結果 %2）：顯示來源</translation>
    </message>
    <message>
        <source>Different sizes (source %1, result %2): showing the result</source>
        <translation>尺寸不同（來源 %1，結果 %2）：顯示結果</translation>
    </message>
    <message>
        <source>Showing the result</source>
        <translation>顯示結果</translation>
    </message>
    <message>
        <source>Showing the source</source>
        <translation>顯示來源</translation>
    </message>
    <message>
        <source>Source | result</source>
        <extracomment>the split view: the source left of the divider, the result right of it</extracomment>
        <translation>來源 | 結果</translation>
    </message>
    <message>
        <source>%1 pixels differ</source>
        <translation>%1 個像素不同</translation>
    </message>
    <message>
        <source>Counting the pixels that differ</source>
        <translation>正在計算不同的像素</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>來源</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>Source: %1</source>
        <translation>來源：%1</translation>
    </message>
    <message>
        <source>Result: %1</source>
        <translation>結果：%1</translation>
    </message>
</context>
</TS>
