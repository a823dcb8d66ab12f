// text.cpp - the sample ending text: 78 lines, three a page, Shift-JIS (code page 932), CR LF.
#include <iconv.h>

#include <iterator>
#include <cstdio>
#include <string>

#include "tools/samples/samples.h"

namespace {

// Our own ending, written in UTF-8 here and converted when the file is written.
constexpr const char *endingText[] = {
    "長い夜が明けて、陣取りの盤はすっかり静かになった。",
    "最後の線が閉じたとき、空に散っていた弾の光も消えていった。",
    "",
    "二人は盤の縁に腰を下ろし、朝の風を受けていた。",
    "「終わったね」と片方が言い、もう片方は黙ってうなずいた。",
    "",
    "取り戻した陣地には、かつての景色がよみがえっている。",
    "川の流れ、丘の花、そして遠くの街の屋根。",
    "どれも線の一本一本で少しずつ取り返したものだ。",
    "",
    "思えば、最初の一歩は震えていた。",
    "縁から踏み出すたびに、弾の雨が降ってきたから。",
    "それでも線を引き続けた。閉じれば、そこは自分たちの場所になる。",
    "",
    "相手もまた、必死だった。",
    "守りたいものがあって、だから弾を放っていたのだろう。",
    "今はもう、誰も撃たない。",
    "",
    "盤の真ん中に立っていた大きな影は、",
    "最後の陣が閉じたとき、静かに頭を下げて去っていった。",
    "",
    "「また遊ぼう」と、その背中に声をかける。",
    "返事はなかったけれど、風が少しだけ笑った気がした。",
    "",
    "道具をしまい、二人は帰り道を歩き出す。",
    "足元の草は柔らかく、もう線を引く必要はない。",
    "",
    "途中の茶屋で、団子を三本ずつ頼んだ。",
    "「勝った日は甘いものに限る」",
    "「負けた日も、でしょう」",
    "",
    "笑い声が、朝の空に吸い込まれていく。",
    "",
    "",
    "家に着くころには、日が高く昇っていた。",
    "疲れた体を布団に沈めると、すぐにまぶたが重くなる。",
    "",
    "夢の中でも、まだ線を引いていた。",
    "けれどその線は、誰かを囲むためではなく、",
    "新しい地図を描くための線だった。",
    "",
    "目が覚めたら、また次の盤が待っているかもしれない。",
    "そのときはまた、縁から一歩を踏み出そう。",
    "",
    "二人なら、きっと大丈夫。",
    "",
    "",
    "── 陣取りの記録 ──",
    "",
    "最初の盤：森の入り口にて",
    "二番目の盤：湖のほとりにて",
    "三番目の盤：古い砦にて",
    "四番目の盤：星見の塔にて",
    "五番目の盤：雲の上の庭にて",
    "六番目の盤：夜明けの神殿にて",
    "",
    "すべての陣、取り終えたり。",
    "",
    "",
    "ここまで遊んでくれたあなたに、心からの感謝を。",
    "",
    "タイトル画面に、新しい道が開かれました。",
    "腕に覚えがあれば、挑んでみてください。",
    "",
    "",
    "",
    "線を引く指先に、少しの勇気を。",
    "閉じた陣に、たくさんの景色を。",
    "",
    "",
    "",
    "",
    "おしまい",
    "",
    "",
    "",
    "",
    "",
};

static_assert(std::size(endingText) == 78, "three lines for each of the 26 pages");

std::string ToCp932(const std::string &utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out(utf8.size() * 2 + 4, '\0');
    char *in = const_cast<char *>(utf8.data());
    size_t inLeft = utf8.size();
    char *o = out.data();
    size_t outLeft = out.size();
    size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return {};
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

bool WriteSampleText(const std::filesystem::path &resDir) {
    std::string text;
    for (const char *line : endingText) {
        std::string converted = ToCp932(line);
        if (converted.empty() && line[0] != '\0') return false;
        if (converted.size() > 253) return false;  // a line and its CR LF fit one read
        text += converted;
        text += "\r\n";
    }
    std::FILE *f = std::fopen((resDir / "text.txt").c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}
