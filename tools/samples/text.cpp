// text.cpp - the sample ending text: 78 lines, three a page, Shift-JIS (code page 932), CR LF.
#include <iconv.h>

#include <iterator>
#include <cstdio>
#include <string>

#include "tools/samples/samples.h"

namespace {

// Our own ending, written in UTF-8 here and converted when the file is written; one group
// of three lines per page.
constexpr const char *endingText[] = {
    "大風車の大きな帆が、最後のひと筋までほどけたとき、",
    "閉じこめられていた風が、ゆっくりと街へ流れ出した。",
    "",

    "嵐にはならなかった。",
    "風は屋根をなで、路地を抜け、運河の水面にさざ波を立てて、",
    "港の沖へと帰っていった。",

    "波止場では、グリムジーが竿を肩にかついで空を見上げていた。",
    "灯はひとつも消えていない。",
    "「なんだ、消えないじゃないか」と、照れくさそうに笑った。",

    "運河では、ノクタの渡し舟がゆらゆらと揺れている。",
    "乗せた子どもたちは、揺れに合わせてすぐに寝息を立てはじめた。",
    "ノクタは櫂を止めて、その寝顔をしばらく眺めていた。",

    "市場には魚と塩が戻り、プペルの店先には浮き玉の注文が山と積まれた。",
    "「割れる心配より、足りない心配のほうがずっといいね」",
    "吹きガラスの炉は、夜遅くまで赤く燃えていた。",

    "屋上の温室では、ホリンが窓を一枚ずつ開けて回った。",
    "葉が揺れ、虫が通い、花のあとに小さな青い実がついた。",
    "",

    "そしてヴェイラは、大風車の足もとで、ほどけた糸の山を見つめていた。",
    "十年かけて織った大きな帆は、もうどこにもない。",
    "",

    "「また織ればいいよ」と、凧の配達屋が言った。",
    "「今度は小さいのをたくさん。風を留めるんじゃなくて、受けて回るやつ」",
    "「風車の帆なら、何枚あっても足りないわね」と、海図描きも言った。",

    "ヴェイラはしばらく黙っていたが、やがて織り機の前に座った。",
    "その冬、彼女の織り機からは、街じゅうの風車の新しい帆と、",
    "数えきれないほどの凧が織りあがった。",

    "海図描きは、港の仕事場で新しい海図を広げた。",
    "潮の流れの横に、これまでなかった線を描きこんでいく。",
    "街を吹き抜ける、風の通り道の線だ。",

    "「風は閉じこめるより、通り道を知っておくほうがいい」",
    "定規を当てて、まっすぐに一本。",
    "「嵐の日に、どこを閉めてどこを開けるか。それがわかれば十分よ」",

    "凧の配達屋は、丘の上で凧を組み直していた。",
    "鞄には、三日ぶんの手紙がぎっしり詰まっている。",
    "「遅れてごめんなさいって書いた紙も、一緒に配らなきゃ」",

    "風が来た。",
    "菱形の凧がふわりと浮いて、屋根を越え、橋を越え、",
    "街じゅうへ手紙を運んでいった。",

    "灯台通りのおばあさんは、孫の手紙を受け取って、",
    "窓から凧に手を振った。",
    "",

    "港では、三日ぶりに船が帆を上げた。",
    "見送りの人の手ぬぐいが風に飛ばされ、みんなで笑いながら追いかけた。",
    "洗濯物がはためき、風車が回り、街はにぎやかな音を取り戻した。",

    "夕方、海図描きと配達屋は、吊り橋の真ん中で落ち合った。",
    "結び直した綱は、まだ少し新しい匂いがする。",
    "",

    "「あの陣取り、あたしの勝ちだったよね」",
    "「記録では、私の勝ちになっているわ」",
    "「誰の記録？」「私の海図」",

    "二人は顔を見合わせて、同時に吹き出した。",
    "橋の下を、夕方の風がすうっと抜けていった。",
    "",

    "「ねえ、今度の配達に、海図を一枚持っていっていい？」",
    "「いいわよ。そのかわり、空から見た街の形を教えて」",
    "「まっすぐじゃないよ？」「知ってる。だから知りたいの」",

    "こうして、港の海図には空から見た線が、",
    "配達屋の鞄には地上の線が、",
    "一本ずつ増えていくことになった。",

    "ブリスヴェーンの風は、今日も吹いている。",
    "強い日もあれば、弱い日もある。",
    "嵐の知らせが来た日には、番人たちが集まって帆の向きを相談する。",

    "止めるためではなく、通すために。",
    "",
    "",

    "── 風の記録 ──",
    "第一の区　波止場：灯は消えず、風は通る",
    "第二の区　運河：さざ波に揺れる渡し舟",

    "第三の区　市場：浮き玉の注文、山積み",
    "第四の区　吊り橋と凧の丘：綱は橋へ、糸は持ち主へ",
    "第五の区　屋上の温室：窓を開けて、実りを待つ",

    "第六の区　大風車：一枚の帆は、たくさんの小さな帆に",
    "",
    "ここまで遊んでくれたあなたに、心からの感謝を。",

    "タイトル画面に、新しい道が開かれました。腕に覚えがあれば、どうぞ。",
    "線を引く指先に、いい風を。",
    "おしまい",
};

// The build fails unless the array keeps exactly 78 entries, so a line added to or removed from
// one page must be balanced, for example with an empty string, to keep 26 pages of three.
static_assert(std::size(endingText) == 78, "three lines for each of the 26 pages");

// Opens a new converter on each call and converts the whole string in one iconv call; any failure,
// including a character with no CP932 form, yields an empty string.
std::string ToCp932(const std::string &utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    // CP932 needs at most two bytes per character and UTF-8 at least one, so twice the input
    // always fits; for example "嵐" is 3 bytes in and 2 out.
    std::string out(utf8.size() * 2 + 4, '\0');
    // POSIX iconv takes a non-const char pointer for its input, but it only reads through it and
    // advances it.
    char *in = const_cast<char *>(utf8.data());
    size_t inLeft = utf8.size();
    char *o = out.data();
    size_t outLeft = out.size();
    // iconv moves in and o forward and lowers inLeft and outLeft as it goes; it returns -1 on any
    // error.
    size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return {};
    // outLeft is the unused tail, so a 20-byte buffer with 6 left keeps 14 bytes.
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

// Builds the whole file in memory first, so a bad line returns false before the file is opened.
bool WriteSampleText(const std::filesystem::path &resDir) {
    std::string text;
    for (const char *line : endingText) {
        std::string converted = ToCp932(line);
        // Blank lines legitimately convert to empty, so only an empty result from a non-empty line
        // counts as failure.
        if (converted.empty() && line[0] != '\0') return false;
        // 253 bytes plus CR LF is at most 255 bytes a line.
        if (converted.size() > 253) return false;  // a line and its CR LF fit one read
        text += converted;
        // Every line gets CR LF, the last one too, so the file ends with a line break.
        text += "\r\n";
    }
    std::FILE *f = std::fopen((resDir / "text.txt").c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose runs even after a short write so the handle is always released, and its result is
    // checked because buffered data may fail only when flushed.
    return std::fclose(f) == 0 && ok;
}
