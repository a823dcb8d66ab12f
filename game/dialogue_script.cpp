/*******************************************************************************************
 *
 *  dialogue_script.cpp - the rows of the twelve dialogue scripts, and their Shift-JIS form
 *
 *  Depends on: iconv ("CP932").
 *
 *  Notes: the rows are UTF-8 literals (u8, so the compiler's character sets do not matter)
 *  and are converted once, on the first request for a row, into one fixed buffer per row.
 *  Row 0 of a spoken line starts with the speaker's name and a full-width colon; the rows
 *  after it are indented with one full-width space per character of the name and colon, so
 *  the speech lines up. Names: サイル Sayle, ブレルカ Brelka, グリムジー Glimsy, ノクタ Nocta,
 *  プペル Pupelle, ホリン Hollin, ヴェイラ Veyra.
 *
 *******************************************************************************************/
#include "game/dialogue_script.h"

#include <iconv.h>

#include <cstring>

#include "game/state.h"

namespace {

// clang-format off
// Sayle, stage 0: Glimsy on the quay
constexpr ScriptLine sayleStage0[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　１－"}},
    {SpeakerHeroine, {u8"サイル：朝から港の風が止まったまま。帆も凧も動かない。",
                      u8"　　　　おかげで海図が一枚も売れないわ。紙代も安くないのに。"}},
    {SpeakerOpponent, {u8"グリムジー：おや、海図屋さん。波止場の灯りは今日も元気だよ。"}},
    {SpeakerHeroine, {u8"サイル：波止場の風車の帆をたたんだのは、あなたね？"}},
    {SpeakerOpponent, {u8"グリムジー：そうさ。風がなけりゃ、灯がひとつも消えないんだ。"}},
    {SpeakerHeroine, {u8"サイル：灯は消えなくても、船が一隻も出られないでしょう。"}},
    {SpeakerOpponent, {u8"グリムジー：嵐の夜に灯が消えて、迷った船を何度も見たよ。",
                       u8"　　　　　　もう二度と、波止場を暗くしたくないんだ。"}},
    {SpeakerHeroine, {u8"サイル：気持ちはわかる。でも凪の港も、船には暗い海と同じよ。"}},
    {SpeakerOpponent, {u8"グリムジー：口じゃかなわないね。なら、陣取りで勝負だ！",
                       u8"　　　　　　あんたが勝ったら、帆を広げてやるよ。"}},
};
// The line shown after this stage is cleared. RunDialogueScript asks for it with lineIndex ==
// LinePostClear, and DialogueRowText keeps it in AfterClearSlot. Its rows count toward
// DialogueRowTotal like any other line's.
constexpr ScriptLine sayleStage0AfterClear = {
    SpeakerHeroine, {u8"サイル：風が戻っても、灯は消えていない。両立できるじゃない。",
                     u8"　　　　でも運河のほうは、まだ水面が鏡みたいに凪いでいるわ。"}};

// Sayle, stage 1: Nocta on the canals
constexpr ScriptLine sayleStage1[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　２－"}},
    {SpeakerHeroine, {u8"サイル：思ったとおり。運河の舟が、一艘も動いていないわ。"}},
    {SpeakerOpponent, {u8"ノクタ：静かに。この凪いだ水は、わたしが守っているの。"}},
    {SpeakerHeroine, {u8"サイル：守る？　運河の風車を止めたのは、あなたなのね。"}},
    {SpeakerOpponent, {u8"ノクタ：風が吹くと、水が波立って、舟が揺れるでしょう。"}},
    {SpeakerHeroine, {u8"サイル：ええ。舟というのは、だいたい揺れるものよ。"}},
    {SpeakerOpponent, {u8"ノクタ：夜の渡しで、揺れて泣く子を何人も乗せてきたの。"}},
    {SpeakerHeroine, {u8"サイル：それで運河の風を止めた、と。大きな子守歌ね。"}},
    {SpeakerOpponent, {u8"ノクタ：笑えばいい。凪いだ水は、誰も落とさないもの。"}},
    {SpeakerHeroine, {u8"サイル：でも、どこへも運ばない。陣取りで風を返してもらうわ。"}},
};
constexpr ScriptLine sayleStage1AfterClear = {
    SpeakerHeroine, {u8"サイル：水面にさざ波。揺れる舟のほうが、やっぱり舟らしいわ。"}};

// Sayle, stage 2: Pupelle in the market
constexpr ScriptLine sayleStage2[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　３－"}},
    {SpeakerHeroine, {u8"サイル：市場の日よけが一枚もはためいていない。妙に静かね。"}},
    {SpeakerOpponent, {u8"プペル：いらっしゃい！　静かな市場は、ガラス屋の天国だよ。"}},
    {SpeakerHeroine, {u8"サイル：ガラス屋さん。ここの風車を止めたのは、あなた？"}},
    {SpeakerOpponent, {u8"プペル：そう！　風が吹くと、砂ぼこりがガラスに入っちゃうの。"}},
    {SpeakerHeroine, {u8"サイル：それは困るわね。ほかには？"}},
    {SpeakerOpponent, {u8"プペル：浮き玉は転がって割れるし、棚は倒れるし、大損だよ。"}},
    {SpeakerHeroine, {u8"サイル：損の話なら、船が出ない港の損も数えてほしいわ。"}},
    {SpeakerOpponent, {u8"プペル：うっ……それは、まあ、ちょっとは聞いてるけど。"}},
    {SpeakerHeroine, {u8"サイル：魚も塩も届かない市場で、誰がガラスを買うのかしら。"}},
    {SpeakerOpponent, {u8"プペル：……あんた、計算が細かいって言われない？"}},
    {SpeakerHeroine, {u8"サイル：よく言われるわ。引く線がまっすぐすぎる、とも。"}},
    {SpeakerOpponent, {u8"プペル：わかった、陣取りで決めよう！　ガラス玉、よけてよね！"}},
};
// No rows are given here. If ScriptLineRowCount returns 0 for this line, RunDialogueScript sets
// DialogueEndAutoAdvance at LinePostClear, so this stage's post-clear text passes without a press.
// No row buffers are used for it.
constexpr ScriptLine sayleStage2AfterClear = {SpeakerHeroine, {}};

// Sayle, stage 3: Brelka on the rope bridges
constexpr ScriptLine sayleStage3[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　４－"}},
    {SpeakerHeroine, {u8"サイル：吊り橋の綱が一本もない。これでは向こうへ渡れないわ。"}},
    {SpeakerOpponent, {u8"ブレルカ：あ、ごめん！　その綱、いまあたしが借りてるの！"}},
    {SpeakerHeroine, {u8"サイル：借りている、にしては、ずいぶん固く結んであるわね。"}},
    {SpeakerOpponent, {u8"ブレルカ：全部つなげば、大風車まで届く凧糸になるんだ！"}},
    {SpeakerHeroine, {u8"サイル：風がないのに、凧をどうやって揚げるつもり？"}},
    {SpeakerOpponent, {u8"ブレルカ：それは……揚げてから考える！"}},
    {SpeakerHeroine, {u8"サイル：順番が逆よ。まず地図に線を引いて、それから歩くの。"}},
    {SpeakerOpponent, {u8"ブレルカ：歩いてたら日が暮れちゃう！　手紙が待ってるんだ。"}},
    {SpeakerHeroine, {u8"サイル：その手紙、橋がなくて困っている人にも届くのかしら。"}},
    {SpeakerOpponent, {u8"ブレルカ：う。……ちょっと、痛いとこ突くね。"}},
    {SpeakerHeroine, {u8"サイル：綱は橋に返して。大風車へは、私の海図で行けばいい。"}},
    {SpeakerOpponent, {u8"ブレルカ：やだ！　あたしが一番乗りで風を取り返すんだもん！"}},
    {SpeakerHeroine, {u8"サイル：なら陣取りで決めましょう。負けたら綱は橋に返すこと。"}},
};
constexpr ScriptLine sayleStage3AfterClear = {
    SpeakerHeroine, {u8"サイル：綱は橋に戻ったわ。続きは大風車で、配達屋さん。"}};

// Sayle, stage 5: Hollin in the rooftop greenhouses
constexpr ScriptLine sayleStage5[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　５－"}},
    {SpeakerHeroine, {u8"サイル：屋上に温室がずらり。むっとして、息が詰まりそう。"}},
    {SpeakerOpponent, {u8"ホリン：ようこそ。風のない温室は、苗にとって楽園ですよ。"}},
    {SpeakerHeroine, {u8"サイル：ここの風車も止まっているのね。あなたが番人？"}},
    {SpeakerOpponent, {u8"ホリン：ええ。風は窓を割り、若い苗を吹き飛ばしますから。"}},
    {SpeakerHeroine, {u8"サイル：なるほど。苗は守れた、と。"}},
    {SpeakerHeroine, {u8"サイル：……待って。どの鉢も、花が咲いたまま実がない。"}},
    {SpeakerHeroine, {u8"サイル：そうか。花粉を運ぶ風がなければ、実はならないのよ。"}},
    {SpeakerOpponent, {u8"ホリン：そんな……だから今年は、ひとつも実がつかなかったの？",
                       u8"　　　　わたしは、守っているつもりでした。"}},
    {SpeakerHeroine, {u8"サイル：守るのと閉じこめるのは、線一本の違いなの。"}},
    {SpeakerOpponent, {u8"ホリン：……では、その線の引き方を見せてください。"}},
    {SpeakerHeroine, {u8"サイル：ええ。まっすぐ、きれいに引いてみせるわ。"}},
};
constexpr ScriptLine sayleStage5AfterClear = {
    SpeakerHeroine, {u8"サイル：窓が開いて、葉が揺れている。実がなるのも近いわね。",
                     u8"　　　　残るは大風車。あの帆が、街じゅうの風を抱えているわ。"}};

// Sayle, stage 6: Veyra in the great windmill
constexpr ScriptLine sayleStage6[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　６－"}},
    {SpeakerOpponent, {u8"ヴェイラ：ようこそ、海図描きさん。大風車の中へ。",
                       u8"　　　　　ここに、ブリスヴェーンのすべての風があるわ。"}},
    {SpeakerHeroine, {u8"サイル：見ればわかるわ。天井まで、帆がぱんぱんだもの。"}},
    {SpeakerOpponent, {u8"ヴェイラ：わたしが織った、この街でいちばん大きな帆よ。"}},
    {SpeakerHeroine, {u8"サイル：一枚の帆で、街じゅうの風を受け止めたのね。",
                      u8"　　　　見事な腕だわ。使い道を除けば、だけど。"}},
    {SpeakerOpponent, {u8"ヴェイラ：十年前の秋の嵐を覚えている？",
                       u8"　　　　　屋根が飛び、橋が落ち、港の船が何隻も沈んだ。",
                       u8"　　　　　風をここに留めておけば、もう誰も失わずにすむの。"}},
    {SpeakerHeroine, {u8"サイル：覚えているわ。あの嵐で、海図を一から描き直したもの。"}},
    {SpeakerOpponent, {u8"ヴェイラ：なら、わかるでしょう。",
                       u8"　　　　　番人たちも、みんなわたしに賛成してくれたわ。"}},
    {SpeakerHeroine, {u8"サイル：その番人たちは、みんな風を返してくれたわよ。"}},
    {SpeakerOpponent, {u8"ヴェイラ：……灯も、舟も、ガラスも、苗も？",
                       u8"　　　　　それで、街は壊れずにすんだというの？"}},
    {SpeakerHeroine, {u8"サイル：ええ。風は吹き抜けるから、暴れずにすむの。",
                      u8"　　　　溜めこんだ風こそ、いちばん危ない嵐になるわ。"}},
    {SpeakerOpponent, {u8"ヴェイラ：……帆が、軋んでいる。まさか、本当に？"}},
    {SpeakerOpponent, {u8"ヴェイラ：いいえ、わたしが織った帆よ。破れたりしない。",
                       u8"　　　　　この風は渡さないわ。確かめたいのなら、",
                       u8"　　　　　あなたの線で、ひと筋ずつほどいてごらんなさい。"}},
    {SpeakerHeroine, {u8"サイル：そのつもりよ。まっすぐに、ほどいてあげる。"}},
};
// Also empty, so the post-clear screen for this stage advances on its own, as at 239.
constexpr ScriptLine sayleStage6AfterClear = {SpeakerHeroine, {}};

// Brelka, stage 0: Glimsy on the quay
constexpr ScriptLine brelkaStage0[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　１－"}},
    {SpeakerHeroine, {u8"ブレルカ：わわっ、凧が落ちる！　……よっと、セーフ！",
                      u8"　　　　　なんで急に風が止まったの？　配達の途中なのに！"}},
    {SpeakerOpponent, {u8"グリムジー：こら、波止場で騒ぐんじゃないよ、凧の配達屋。"}},
    {SpeakerHeroine, {u8"ブレルカ：あ、灯り屋さん！　風、どこ行ったか知らない？"}},
    {SpeakerOpponent, {u8"グリムジー：知ってるとも。波止場の風車は、わたしがたたんだ。",
                       u8"　　　　　　これで灯がひとつも消えない。いい夜になるよ。"}},
    {SpeakerHeroine, {u8"ブレルカ：ええー！　じゃあ、あたしの手紙はどうなるの！？"}},
    {SpeakerOpponent, {u8"グリムジー：歩いて配ればいいじゃないか。"}},
    {SpeakerHeroine, {u8"ブレルカ：この鞄に、百通は入ってるんだよ？",
                      u8"　　　　　灯台通りのおばあちゃん、孫の手紙を待ってるのに……",
                      u8"　　　　　あっ、これ言っちゃだめなやつ。とにかく困るの！"}},
    {SpeakerOpponent, {u8"グリムジー：しょうがないね。陣取りで勝ったら帆を戻すよ。"}},
    {SpeakerHeroine, {u8"ブレルカ：言ったね！　勝負だ！　……陣取りってどうやるの？"}},
};
// Two rows, so two consecutive buffers follow the last line of brelkaStage0 in the row order.
constexpr ScriptLine brelkaStage0AfterClear = {
    SpeakerHeroine, {u8"ブレルカ：風だ！　凧が揚がった！　おばあちゃん、いま行くよ！",
                     u8"　　　　　……あれ？　運河は、まだ水がぴたっと止まってる。"}};

// Brelka, stage 1: Nocta on the canals
constexpr ScriptLine brelkaStage1[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　２－"}},
    {SpeakerOpponent, {u8"ノクタ：……そこの凧、運河の上でばたばたしないで。"}},
    {SpeakerHeroine, {u8"ブレルカ：したくてしてるんじゃないよ！　風がないの！"}},
    {SpeakerOpponent, {u8"ノクタ：知ってる。運河の風車は、わたしが止めたから。"}},
    {SpeakerHeroine, {u8"ブレルカ：えっ、自分で言っちゃうんだ。"}},
    {SpeakerOpponent, {u8"ノクタ：凪いだ水は、舟をやさしく運ぶの。悪いことはしてない。"}},
    {SpeakerHeroine, {u8"ブレルカ：でもさ、凪だと荷舟も帆船も動けないよ？",
                      u8"　　　　　パン屋さんの粉だって、港に置きっぱなしだし。"}},
    {SpeakerOpponent, {u8"ノクタ：……夜の渡しは、櫂で漕ぐから平気。"}},
    {SpeakerHeroine, {u8"ブレルカ：それ、そっちの舟だけの話じゃん！",
                      u8"　　　　　あ、ごめん、言い方きつかった。でも、ほんとだよ。"}},
    {SpeakerOpponent, {u8"ノクタ：……揺れる舟で、泣く子をたくさん乗せてきたの。",
                       u8"　　　　静かな水なら、みんな朝までぐっすり眠れる。"}},
    {SpeakerHeroine, {u8"ブレルカ：揺れる舟って、ゆりかごみたいで眠くならない？"}},
    {SpeakerOpponent, {u8"ノクタ：……ゆりかご、か。なら、陣取りで確かめさせて。"}},
    {SpeakerHeroine, {u8"ブレルカ：よーし、揺れる水を取り返すよ！"}},
};
constexpr ScriptLine brelkaStage1AfterClear = {
    SpeakerHeroine, {u8"ブレルカ：さざ波だ！　舟がゆらゆら、ほんとにゆりかごみたい。",
                     u8"　　　　　渡し守さん、舟で居眠りしてる。そっとしておこう。"}};

// Brelka, stage 2: Pupelle in the market
constexpr ScriptLine brelkaStage2[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　３－"}},
    {SpeakerHeroine, {u8"ブレルカ：市場だ！　……なんか、しーんとしてる。"}},
    {SpeakerOpponent, {u8"プペル：いらっしゃい、凧のお姉さん！",
                       u8"　　　　風のない市場なら、ガラス玉ひとつ転がらないよ。"}},
    {SpeakerHeroine, {u8"ブレルカ：きれいな浮き玉！　ひとつ……あ、お金ないや。"}},
    {SpeakerOpponent, {u8"プペル：見るだけなら歓迎。風が吹くと、砂がガラスに入るし、",
                       u8"　　　　棚の玉は転がって割れるし。だから風車を止めたの。"}},
    {SpeakerHeroine, {u8"ブレルカ：え、じゃあ浮き玉、どうやって漁師さんに届けてるの？",
                      u8"　　　　　船、出てないよね？"}},
    {SpeakerOpponent, {u8"プペル：そ、それは……倉庫にいっぱいあるけど。",
                       u8"　　　　売れないだけで、割れてはいないもん。"}},
    {SpeakerHeroine, {u8"ブレルカ：割れないけど、売れない。それって、いいのかな？"}},
    {SpeakerOpponent, {u8"プペル：……あんた、痛いとこ突いてくるね。"}},
    {SpeakerHeroine, {u8"ブレルカ：ごめん、思ったことがすぐ口に出ちゃうの。",
                      u8"　　　　　でもね、風が戻ったら、船も凧も市場に帰ってくるよ。",
                      u8"　　　　　あたし、一番に浮き玉の注文を運んでくるから！"}},
    {SpeakerOpponent, {u8"プペル：口だけなら何とでも言えるよ。",
                       u8"　　　　陣取りで勝ったら、風車を回してあげる。"}},
    {SpeakerHeroine, {u8"ブレルカ：よし、決まり！"}},
    {SpeakerOpponent, {u8"プペル：ただし、うちのガラス玉は硬いよ。",
                       u8"　　　　当たったら、たんこぶじゃすまないからね！"}},
    {SpeakerHeroine, {u8"ブレルカ：当たらなきゃいいんでしょ？　いくよ！"}},
    {SpeakerOpponent, {u8"プペル：威勢がいいね。それっ！"}},
};
// Empty like 239, so the post-clear screen for Brelka's stage 2 also advances on its own.
constexpr ScriptLine brelkaStage2AfterClear = {SpeakerHeroine, {}};

// Brelka, stage 4: Sayle on the kite hill
constexpr ScriptLine brelkaStage4[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　４－"}},
    {SpeakerOpponent, {u8"サイル：そこ、止まって。その先は測量中よ。",
                       u8"　　　　糸を一本でも踏んだら、線が曲がるわ。"}},
    {SpeakerHeroine, {u8"ブレルカ：糸？　わ、凧揚げの丘じゅうに糸が張ってある！"}},
    {SpeakerOpponent, {u8"サイル：風の通り道を測っているの。止まった風の行き先をね。"}},
    {SpeakerHeroine, {u8"ブレルカ：それ、あたしの凧糸！　小屋から持ってったでしょ！"}},
    {SpeakerOpponent, {u8"サイル：借りたの。置き手紙もしたわ。きちんと、三行で。"}},
    {SpeakerHeroine, {u8"ブレルカ：読んでない！　自分宛ての手紙は後回しなの！"}},
    {SpeakerOpponent, {u8"サイル：配達屋さんなのに？　……それで、何の用かしら。"}},
    {SpeakerHeroine, {u8"ブレルカ：大風車まで飛ぶの！　糸がなきゃ凧が揚がらない！"}},
    {SpeakerOpponent, {u8"サイル：風がなければ、糸があっても揚がらないわ。"}},
    {SpeakerHeroine, {u8"ブレルカ：……それは、そうだけど！　言い返せないのが悔しい！"}},
    {SpeakerOpponent, {u8"サイル：測った線は、全部大風車を指している。行き先は同じね。"}},
    {SpeakerHeroine, {u8"ブレルカ：じゃあ、一緒に……じゃなくて、勝負だ！",
                      u8"　　　　　陣取りで勝ったら、糸は返してもらうからね！"}},
    {SpeakerOpponent, {u8"サイル：いいわ。負けたら、測量の続きは一人でやる。",
                       u8"　　　　でも、私の線はまっすぐよ。",
                       u8"　　　　曲がりくねった凧糸より、ずっと速く囲んでみせる。"}},
};
constexpr ScriptLine brelkaStage4AfterClear = {
    SpeakerHeroine, {u8"ブレルカ：勝った！　糸もきれいに巻いて返してくれた。",
                     u8"　　　　　海図屋さん、いい人じゃん。大風車で、また会おうね！"}};

// Brelka, stage 5: Hollin in the rooftop greenhouses
constexpr ScriptLine brelkaStage5[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　５－"}},
    {SpeakerHeroine, {u8"ブレルカ：屋根の上の温室だ！　うわ、中はむわっとしてる。",
                      u8"　　　　　ガラス越しでも汗が出てきた……"}},
    {SpeakerOpponent, {u8"ホリン：お静かに。苗がお昼寝中ですから。"}},
    {SpeakerHeroine, {u8"ブレルカ：苗ってお昼寝するの？",
                      u8"　　　　　あ、それより、ここの風車も止まってるよね？"}},
    {SpeakerOpponent, {u8"ホリン：ええ、わたしが止めました。",
                       u8"　　　　風は窓を割って、若い苗を吹き飛ばしてしまうでしょう。"}},
    {SpeakerHeroine, {u8"ブレルカ：そっか、大事に育ててるんだね。",
                      u8"　　　　　でも、このトマト、花ばっかりで実がひとつもないよ？"}},
    {SpeakerOpponent, {u8"ホリン：ええ、今年はなぜか実がつかなくて。",
                       u8"　　　　水も肥料も、ちゃんとあげているのに。"}},
    {SpeakerHeroine, {u8"ブレルカ：じいちゃんが言ってた。花は風にゆすられて実るって。",
                      u8"　　　　　あ、ちがったかな。虫だったかも。両方かも！"}},
    {SpeakerOpponent, {u8"ホリン：……風と、虫。どちらも、わたしが閉め出したもの。"}},
    {SpeakerHeroine, {u8"ブレルカ：あっ、責めてるんじゃないよ！　ほんとに！"}},
    {SpeakerOpponent, {u8"ホリン：いいえ。苗を守るつもりで、実を奪っていたのですね。",
                       u8"　　　　でも、窓を開けるのは、まだ怖いのです。"}},
    {SpeakerHeroine, {u8"ブレルカ：じゃあ、あたしが陣取りで風を連れてくる。",
                      u8"　　　　　強すぎたら、凧で受け止めてあげるから！"}},
    {SpeakerOpponent, {u8"ホリン：凧で、風を？　……ふふ、面白い方。"}},
    {SpeakerHeroine, {u8"ブレルカ：よく言われる！　褒め言葉だよね？"}},
    {SpeakerOpponent, {u8"ホリン：ええ、たぶん。では、お手並みを拝見します。"}},
    {SpeakerHeroine, {u8"ブレルカ：任せて！　あ、苗は踏まないように気をつけるね。"}},
    {SpeakerOpponent, {u8"ホリン：弾に気をつけて。ツタの弾は、よく絡みますよ。"}},
    {SpeakerHeroine, {u8"ブレルカ：絡まるのは凧糸で慣れてる！　いっくよー！"}},
};
constexpr ScriptLine brelkaStage5AfterClear = {
    SpeakerHeroine, {u8"ブレルカ：窓から風が入って、葉っぱがさわさわ鳴ってる！",
                     u8"　　　　　あとは大風車だけ。あの大きな帆、ぜったい何かある。"}};

// Brelka, stage 6: Veyra in the great windmill
constexpr ScriptLine brelkaStage6[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　６－"}},
    {SpeakerHeroine, {u8"ブレルカ：とうちゃーく！　大風車のてっぺん、高すぎ！",
                      u8"　　　　　うわ、なにこの帆。天井が見えないくらい大きい……",
                      u8"　　　　　この中に、街じゅうの風が詰まってるの？"}},
    {SpeakerOpponent, {u8"ヴェイラ：ひと目でわかるなんて、いい目をしているわね。",
                       u8"　　　　　わたしが十年かけて織った、街でいちばん大きな帆よ。"}},
    {SpeakerHeroine, {u8"ブレルカ：すごい！　……じゃなくて、風を返して！"}},
    {SpeakerOpponent, {u8"ヴェイラ：返したら、また嵐が来るかもしれない。",
                       u8"　　　　　十年前の嵐は、屋根を飛ばし、凧を叩き落としたわ。"}},
    {SpeakerHeroine, {u8"ブレルカ：覚えてる。あたし、まだ小さかったけど、",
                      u8"　　　　　あの嵐で、凧ごと屋根の上まで飛ばされたもん。"}},
    {SpeakerOpponent, {u8"ヴェイラ：それなら、わかるでしょう。",
                       u8"　　　　　風は、ここに閉じこめておくのがいちばん安全なの。"}},
    {SpeakerHeroine, {u8"ブレルカ：わかんない！　あの日あたしを助けたのも風だもん。"}},
    {SpeakerOpponent, {u8"ヴェイラ：……風が、あなたを助けた？"}},
    {SpeakerHeroine, {u8"ブレルカ：うん。屋根の上から、ふわっと地面に降ろしてくれた。",
                      u8"　　　　　配達屋は、いい風も悪い風も、ぜんぶ知ってるんだよ。"}},
    {SpeakerOpponent, {u8"ヴェイラ：そんな風のことは、数えていなかったわ。",
                       u8"　　　　　番人たちも、同じ心配で手を貸してくれたのに。"}},
    {SpeakerHeroine, {u8"ブレルカ：みんなもう、風車を回してくれたよ。",
                      u8"　　　　　灯は消えなかったし、舟はゆりかごみたいに揺れてた。"}},
    {SpeakerOpponent, {u8"ヴェイラ：……本当に？",
                       u8"　　　　　でも、この帆をほどけば、風は一度に吹き出すわ。"}},
    {SpeakerHeroine, {u8"ブレルカ：じゃあ、ちょっとずつほどけばいいじゃん！",
                      u8"　　　　　陣取りって、ちょっとずつ囲むのが得意なんだよ。"}},
    {SpeakerOpponent, {u8"ヴェイラ：……面白いことを言う子ね。"}},
    {SpeakerHeroine, {u8"ブレルカ：よく言われる！"}},
    {SpeakerOpponent, {u8"ヴェイラ：いいでしょう。この帆の糸は、わたしの十年。",
                       u8"　　　　　ひと筋でもほどけるものなら、",
                       u8"　　　　　あなたの手で、ほどいてごらんなさい。"}},
    {SpeakerOpponent, {u8"ヴェイラ：ただし、手加減はしないわ。",
                       u8"　　　　　嵐の怖さを、少しだけ思い出させてあげる。"}},
    {SpeakerHeroine, {u8"ブレルカ：望むところ！　凧の配達屋、いっくよー！"}},
};
// Empty like 239, so the post-clear screen for Brelka's stage 6 also advances on its own.
constexpr ScriptLine brelkaStage6AfterClear = {SpeakerHeroine, {}};

// clang-format on

}  // namespace

//------------------------------------------------------------------------------------------
// The script table, one row per (heroine, stage)
//------------------------------------------------------------------------------------------
// clang-format off
constexpr std::array<DialogueScript, DialogueScriptCount> dialogueScripts = {{
    // heroine        stage opponent         title  late   lines         after the clear
    {CharacterSayle,  0,    PortraitGlimsy,  false, true,  sayleStage0,  sayleStage0AfterClear},
    {CharacterSayle,  1,    PortraitNocta,   false, true,  sayleStage1,  sayleStage1AfterClear},
    {CharacterSayle,  2,    PortraitPupelle, false, true,  sayleStage2,  sayleStage2AfterClear},
    {CharacterSayle,  3,    PortraitBrelka,  true,  false, sayleStage3,  sayleStage3AfterClear},
    {CharacterSayle,  5,    PortraitHollin,  false, true,  sayleStage5,  sayleStage5AfterClear},
    {CharacterSayle,  6,    PortraitVeyra,   false, false, sayleStage6,  sayleStage6AfterClear},
    {CharacterBrelka, 0,    PortraitGlimsy,  false, true,  brelkaStage0, brelkaStage0AfterClear},
    {CharacterBrelka, 1,    PortraitNocta,   false, true,  brelkaStage1, brelkaStage1AfterClear},
    {CharacterBrelka, 2,    PortraitPupelle, false, true,  brelkaStage2, brelkaStage2AfterClear},
    {CharacterBrelka, 4,    PortraitSayle,   false, false, brelkaStage4, brelkaStage4AfterClear},
    {CharacterBrelka, 5,    PortraitHollin,  false, true,  brelkaStage5, brelkaStage5AfterClear},
    {CharacterBrelka, 6,    PortraitVeyra,   false, false, brelkaStage6, brelkaStage6AfterClear},
}};
// clang-format on

int32_t FindDialogueScript(int32_t heroine, int32_t stage) {
    // Any heroine value other than CharacterSayle is searched as Brelka. An unexpected character
    // value therefore still gets Brelka's scripts rather than none.
    const int32_t who = heroine == CharacterSayle ? CharacterSayle : CharacterBrelka;
    // Linear search over the twelve rows, returning the first match. Each (heroine, stage) pair
    // appears once in the table. For example, (Sayle, 4) and (Brelka, 3) have no row, and neither
    // does any stage above 6.
    for (size_t i = 0; i < dialogueScripts.size(); i++)
        if (dialogueScripts[i].character == who && dialogueScripts[i].stage == stage)
            return int32_t(i);
    // A -1 sends RunDialogueScript down its no-script path, where one press starts play.
    return -1;
}

//------------------------------------------------------------------------------------------
// Shift-JIS rows
//------------------------------------------------------------------------------------------
namespace {

// Must be at least the line count of the longest script, since LineSlots is sized from it.
// brelkaStage6 has 19 lines. A script with more lines makes CountRows return -1, which fails the
// static_assert below at compile time.
constexpr int32_t MaxScriptLines = 19;              // the longest script: index 0..18
// Index 19 is one past the highest line index any script may use. Each LineSlots array has
// MaxScriptLines + 1 = 20 entries, so the after-clear line gets a slot of its own.
constexpr int32_t AfterClearSlot = MaxScriptLines;  // where the line after a clear is kept

using LineSlots = std::array<int16_t, MaxScriptLines + 1>;

// First row of each line in the row buffers: the scripts in table order, each line in
// index order, then the line after the clear.
constexpr std::array<LineSlots, DialogueScriptCount> firstRowOfLine = [] {
    // Zero-initialised. Slots past a script's last line keep 0 and are never read, because
    // DialogueRowText checks the line against lines.size() before it looks up a slot.
    std::array<LineSlots, DialogueScriptCount> first{};
    // A running index into shiftJisRows, shared across all scripts, so each script's rows continue
    // where the previous script's after-clear rows ended.
    int16_t next = 0;
    for (size_t s = 0; s < dialogueScripts.size(); s++) {
        const DialogueScript &script = dialogueScripts[s];
        for (size_t l = 0; l < script.lines.size(); l++) {
            first[s][l] = next;
            next = int16_t(next + ScriptLineRowCount(script.lines[l]));
        }
        // The after-clear rows follow the script's last line. For sayleStage0, the rows as listed
        // sum to 12, so its after-clear line starts at row 12 and sayleStage1 starts at row 14.
        first[s][AfterClearSlot] = next;
        next = int16_t(next + ScriptLineRowCount(script.afterClear));
    }
    // Built at compile time. Its order (scripts in table order, lines in index order, then the
    // after-clear line) must match the order in which ConvertAllRows fills the buffers, or rows
    // would be read from another line.
    return first;
}();

// Walks the same table in the same order and sums the row counts. It returns -1 as soon as a
// script has more lines than LineSlots can index.
constexpr int32_t CountRows(void) {
    int32_t rows = 0;
    for (const DialogueScript &script : dialogueScripts) {
        if (int32_t(script.lines.size()) > MaxScriptLines) return -1;
        for (const ScriptLine &line : script.lines) rows += ScriptLineRowCount(line);
        rows += ScriptLineRowCount(script.afterClear);
    }
    return rows;
}
// Ties the buffer count to the script table. Adding or removing a row without changing
// DialogueRowTotal stops the build, and so does an overlong script, through the -1 from CountRows.
static_assert(CountRows() == DialogueRowTotal, "the row buffers hold every row of the scripts");

// One extra byte per buffer, so the terminating NUL still fits when a conversion uses all
// DialogueRowBytes. Buffers start empty, so a row that is never converted reads as "".
std::array<std::array<char, DialogueRowBytes + 1>, DialogueRowTotal> shiftJisRows = {};
// After conversion this holds the number of rows that failed; 0 means all rows converted. It is
// set to DialogueRowTotal when no converter could be opened. Either way it stays non-negative, so
// conversion runs at most once.
int32_t rowsFailed = -1;  // -1 until the rows are converted

// One row into its buffer; false (and "") when a character has no Shift-JIS form or the
// row does not fit.
bool ConvertRow(iconv_t converter, const char8_t *utf8,
                std::array<char, DialogueRowBytes + 1> &out) {
    // The char8_t literal is read as plain bytes for strlen and iconv. Each row must be
    // NUL-terminated.
    const char *text = reinterpret_cast<const char *>(utf8);
    // iconv takes a non-const input pointer. It only advances this pointer and reads through it.
    char *in = const_cast<char *>(text);
    size_t inLeft = std::strlen(text);
    char *outPtr = out.data();
    // Limits output to DialogueRowBytes, which keeps the last byte of the buffer free for the NUL
    // written below.
    size_t outLeft = DialogueRowBytes;
    // Resets the converter's shift state, so a row that stopped partway cannot affect the next
    // row.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // The first call converts the row. The second call flushes any pending output into the space
    // left. Either call fails when a character has no CP932 form, the input ends mid-sequence, or
    // the output does not fit.
    if (iconv(converter, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
        iconv(converter, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        // Any partial output is dropped by emptying the buffer, so a failed row draws as nothing
        // rather than as a cut-off row.
        out[0] = '\0';
        return false;
    }
    *outPtr = '\0';
    // outPtr sits just past the converted bytes, which is at most out.data() + DialogueRowBytes,
    // so the NUL at 566 always lands inside the buffer.
    return true;
}

// Converts every row with one converter, in the buffer order fixed by firstRowOfLine.
void ConvertAllRows(void) {
    // Cleared before anything else, so a second call through DialogueRowsFailed never happens,
    // even when the open below fails.
    rowsFailed = 0;
    // The target encoding comes first in iconv_open: the conversion is from UTF-8 to CP932, the
    // Shift-JIS form the text drawing uses.
    iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        // Every row counts as failed. All buffers keep their zero fill, so each row reads as "".
        rowsFailed = DialogueRowTotal;
        return;
    }
    // Walks shiftJisRows in the same order that firstRowOfLine assigns.
    size_t next = 0;
    // next advances for failed rows too, so one bad row does not shift the rows after it into the
    // wrong slots.
    auto convertLine = [&](const ScriptLine &line) {
        for (int32_t r = 0; r < ScriptLineRowCount(line); r++)
            if (!ConvertRow(converter, line.rows[size_t(r)], shiftJisRows[next++])) rowsFailed++;
    };
    for (const DialogueScript &script : dialogueScripts) {
        // The lines in index order, then the after-clear line, matching 528 and 531.
        for (const ScriptLine &line : script.lines) convertLine(line);
        convertLine(script.afterClear);
    }
    // Closed after the last row, whether or not some rows failed.
    iconv_close(converter);
}

}  // namespace

// The first call from here or from DialogueRowText runs the conversion. Later calls return the
// stored count without converting again.
int32_t DialogueRowsFailed(void) {
    // Only -1 triggers conversion, and ConvertAllRows sets 0 or more on its first statement.
    if (rowsFailed < 0) ConvertAllRows();
    return rowsFailed;
}

// Returns nullptr for a script index out of range, a line that is neither LinePostClear nor a
// valid index, a negative row, or a row past the line's last row. RunDialogueScript stops drawing
// at the first nullptr.
const char *DialogueRowText(int32_t script, int32_t line, int32_t row) {
    if (script < 0 || script >= DialogueScriptCount || row < 0) return nullptr;
    const DialogueScript &s = dialogueScripts[size_t(script)];
    const ScriptLine *found = nullptr;
    int32_t slot = 0;
    // LinePostClear selects the after-clear line, which is stored in the slot after the last
    // possible line index.
    if (line == LinePostClear) {
        found = &s.afterClear;
        slot = AfterClearSlot;
    } else if (line >= 0 && line < int32_t(s.lines.size())) {
        found = &s.lines[size_t(line)];
        slot = line;
    }
    // For example, asking for row 1 of a one-row line returns nullptr, so at most as many rows are
    // drawn as the line has.
    if (found == nullptr || row >= ScriptLineRowCount(*found)) return nullptr;
    // Makes sure the buffers are filled before one is returned. The count itself is not used here;
    // rows that failed read as "".
    DialogueRowsFailed();
    return shiftJisRows[size_t(firstRowOfLine[size_t(script)][size_t(slot)] + row)].data();
}
