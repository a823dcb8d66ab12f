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
// Sayle, stage 0: Glimsy
constexpr ScriptLine sayleStage0[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　１－"}},
    {SpeakerHeroine, {u8"サイル：朝起きたら、神社の周りが白い布で覆われていた。",
                      u8"　　　　これは一体、誰の仕業なの？"}},
    {SpeakerOpponent, {u8"グリムジー：あはは、ここはもうわたしの陣地だよ！"}},
    {SpeakerHeroine, {u8"サイル：陣地？　勝手に決めないでちょうだい。"}},
    {SpeakerOpponent, {u8"グリムジー：悔しかったら、陣取りで取り返してごらん？"}},
    {SpeakerHeroine, {u8"サイル：いいわ。線を引いて、囲んで、取り返すだけ。"}},
    {SpeakerOpponent, {u8"グリムジー：ふふん、わたしの弾をよけながら引けるかな？",
                       u8"　　　　　　妖精の弾幕は、ちょっとしつこいよ！"}},
    {SpeakerHeroine, {u8"サイル：しつこさなら、私も負けないわよ。"}},
    {SpeakerOpponent, {u8"グリムジー：言ったね！　じゃあ勝負、勝負！",
                       u8"　　　　　　負けたら、この布の秘密を教えてあげる！"}},
};
constexpr ScriptLine sayleStage0AfterClear = {
    SpeakerHeroine, {u8"サイル：約束よ。この布の秘密、教えてもらうわ。",
                     u8"　　　　……え、知らない？　女王様にもらっただけ？"}};

// Sayle, stage 1: Nocta
constexpr ScriptLine sayleStage1[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　２－"}},
    {SpeakerHeroine, {u8"サイル：布をたどってきたら、夜みたいに暗い森に出たわね。"}},
    {SpeakerOpponent, {u8"ノクタ：しーっ。ここは夜の陣地。静かにしてくれる？"}},
    {SpeakerHeroine, {u8"サイル：まだお昼よ。あなたが空を隠しているの？"}},
    {SpeakerOpponent, {u8"ノクタ：ヴェールの女王様が、夜をずっと続けていいって。"}},
    {SpeakerHeroine, {u8"サイル：女王？　グリムジーも同じことを言っていたわ。"}},
    {SpeakerOpponent, {u8"ノクタ：ずっと夜なら、ずっと眠っていられるもの。"}},
    {SpeakerHeroine, {u8"サイル：眠るのは勝手だけど、森の花が困っているわ。"}},
    {SpeakerOpponent, {u8"ノクタ：……じゃあ、陣取りで決めよう。ふあぁ。"}},
    {SpeakerHeroine, {u8"サイル：あくびしながら言わないで。いくわよ！"}},
};
constexpr ScriptLine sayleStage1AfterClear = {
    SpeakerHeroine, {u8"サイル：お日様が戻ったわ。女王のいる場所を探さなきゃ。"}};

// Sayle, stage 2: Pupelle
constexpr ScriptLine sayleStage2[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　３－"}},
    {SpeakerHeroine, {u8"サイル：今度は、ぬいぐるみだらけの町ね。"}},
    {SpeakerOpponent, {u8"プペル：いらっしゃい！　わたしの人形の町へようこそ！"}},
    {SpeakerHeroine, {u8"サイル：町の人たちはどこへ行ったの？"}},
    {SpeakerOpponent, {u8"プペル：みんな布の下で、お人形みたいにおねむだよ。"}},
    {SpeakerHeroine, {u8"サイル：それはお人形じゃなくて、ただの眠りすぎね。"}},
    {SpeakerOpponent, {u8"プペル：かわいいままなら、それでいいでしょ？"}},
    {SpeakerHeroine, {u8"サイル：よくないわ。起こしてあげなきゃ。"}},
    {SpeakerOpponent, {u8"プペル：じゃあ、わたしの人形たちが相手になるよ！"}},
    {SpeakerHeroine, {u8"サイル：人形相手でも手加減はしないわよ。"}},
    {SpeakerOpponent, {u8"プペル：こっちだって！　リボンの弾幕、いっくよー！"}},
    {SpeakerHeroine, {u8"サイル：派手ね……でも、線を引く隙はあるはず。"}},
    {SpeakerOpponent, {u8"プペル：勝ったら、あなたもお人形にしちゃうから！"}},
};
constexpr ScriptLine sayleStage2AfterClear = {SpeakerHeroine, {}};

// Sayle, stage 3: Brelka
constexpr ScriptLine sayleStage3[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　４－"}},
    {SpeakerHeroine, {u8"サイル：あら、見慣れない魔女がいるわね。"}},
    {SpeakerOpponent, {u8"ブレルカ：やっほー。この白い布、あなたのもの？"}},
    {SpeakerHeroine, {u8"サイル：違うわ。私はこの布をはがしに来たの。"}},
    {SpeakerOpponent, {u8"ブレルカ：はがすの？　もったいない！　高く売れるのに。"}},
    {SpeakerHeroine, {u8"サイル：売る……？　あなた、女王の手下じゃないの？"}},
    {SpeakerOpponent, {u8"ブレルカ：手下？　わたしは旅の魔女、ただの布集め係！"}},
    {SpeakerHeroine, {u8"サイル：布を集めるなら、結局ここを覆ったままでしょう。"}},
    {SpeakerOpponent, {u8"ブレルカ：まあね。だから、はがされると困るんだ。"}},
    {SpeakerHeroine, {u8"サイル：困るのはこの土地の人たちよ。"}},
    {SpeakerOpponent, {u8"ブレルカ：うーん、話が合わないなあ。"}},
    {SpeakerHeroine, {u8"サイル：なら、陣取りで決めましょう。"}},
    {SpeakerOpponent, {u8"ブレルカ：いいね！　魔女のほうきは速いよ？"}},
    {SpeakerHeroine, {u8"サイル：私の筆だって負けないわ。"}},
};
constexpr ScriptLine sayleStage3AfterClear = {
    SpeakerHeroine, {u8"サイル：布は少し分けてあげる。だから、もう邪魔しないでね。"}};

// Sayle, stage 5: Hollin
constexpr ScriptLine sayleStage5[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　５－"}},
    {SpeakerHeroine, {u8"サイル：寒い……湖が丸ごと凍っているわ。"}},
    {SpeakerOpponent, {u8"ホリン：ようこそ、氷の湖へ。ここから先は通さない。"}},
    {SpeakerHeroine, {u8"サイル：女王はこの先にいるのね？"}},
    {SpeakerOpponent, {u8"ホリン：女王様は眠っている。起こすのは許さない。"}},
    {SpeakerHeroine, {u8"サイル：眠っている……？"}},
    {SpeakerHeroine, {u8"サイル：ヴェールを広げたまま、眠っているということ？"}},
    {SpeakerHeroine, {u8"サイル：それなら、女王自身も困っているのかもしれない。"}},
    {SpeakerOpponent, {u8"ホリン：女王様は、きれいな景色をずっと守りたいだけ。",
                       u8"　　　　変わらないように、凍らせて、布で包んで。"}},
    {SpeakerHeroine, {u8"サイル：変わらない景色なんて、ただの絵よ。"}},
    {SpeakerOpponent, {u8"ホリン：……なら、その絵を取り返してみせて。"}},
    {SpeakerHeroine, {u8"サイル：ええ。一枚ずつ、線で囲んでね。"}},
};
constexpr ScriptLine sayleStage5AfterClear = {
    SpeakerHeroine, {u8"サイル：氷が溶けて、湖に空が戻ったわ。",
                     u8"　　　　次は女王ね。きっと、話せばわかるはず。"}};

// Sayle, stage 6: Veyra
constexpr ScriptLine sayleStage6[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　６－"}},
    {SpeakerOpponent, {u8"ヴェイラ：よく来たわね、神社の番人さん。",
                       u8"　　　　　ここまでの布を、全部はがしてきたのね。"}},
    {SpeakerHeroine, {u8"サイル：あなたがヴェールの女王、ヴェイラね。"}},
    {SpeakerOpponent, {u8"ヴェイラ：ええ。この土地を包んだのは、わたくしよ。"}},
    {SpeakerHeroine, {u8"サイル：どうしてこんなことを？",
                      u8"　　　　みんな眠ったままで、花も咲けなかったわ。"}},
    {SpeakerOpponent, {u8"ヴェイラ：この土地の景色が、あまりに美しかったから。",
                       u8"　　　　　季節が巡れば、花は散り、雪は溶けてしまう。",
                       u8"　　　　　だから布で包んで、時を止めたかったの。"}},
    {SpeakerHeroine, {u8"サイル：散るから、また咲くのよ。"}},
    {SpeakerOpponent, {u8"ヴェイラ：わかっているわ。でも、わたくしは怖かったの。",
                       u8"　　　　　変わってしまうことが。"}},
    {SpeakerHeroine, {u8"サイル：なら、私が見せてあげる。変わっていく景色を。"}},
    {SpeakerOpponent, {u8"ヴェイラ：ふふ、口だけなら何とでも言えるわ。",
                       u8"　　　　　その筆で、わたくしの布を破れるかしら？"}},
    {SpeakerHeroine, {u8"サイル：破るんじゃないわ。線を引いて、取り返すの。",
                      u8"　　　　一枚ずつ、この手でね。"}},
    {SpeakerOpponent, {u8"ヴェイラ：いいでしょう。最後の陣取りよ。"}},
    {SpeakerOpponent, {u8"ヴェイラ：わたくしの弾幕は、これまでの比ではなくてよ。",
                       u8"　　　　　ひとつでも当たれば、あなたも布の中で眠るの。",
                       u8"　　　　　覚悟はよろしくて？"}},
    {SpeakerHeroine, {u8"サイル：とっくにできているわ。いくわよ！"}},
};
constexpr ScriptLine sayleStage6AfterClear = {SpeakerHeroine, {}};

// Brelka, stage 0: Glimsy
constexpr ScriptLine brelkaStage0[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　１－"}},
    {SpeakerHeroine, {u8"ブレルカ：わお、一面まっしろ！　上等な布だねえ。",
                      u8"　　　　　これだけあれば、新しい帽子が百個作れるよ。"}},
    {SpeakerOpponent, {u8"グリムジー：ちょっと！　それはわたしの陣地の布だよ！"}},
    {SpeakerHeroine, {u8"ブレルカ：陣地？　布に名前でも書いてあるの？"}},
    {SpeakerOpponent, {u8"グリムジー：女王様にもらったんだもん。",
                       u8"　　　　　　欲しかったら、陣取りで勝ってからにして！"}},
    {SpeakerHeroine, {u8"ブレルカ：陣取りかあ。旅の途中の腕試しにいいね。"}},
    {SpeakerOpponent, {u8"グリムジー：わたしの弾、けっこう速いよ？"}},
    {SpeakerHeroine, {u8"ブレルカ：速さなら、わたしのほうきも自慢なんだ。",
                      u8"　　　　　線を引いて、ぐるっと囲んで、布はいただき。",
                      u8"　　　　　簡単、簡単！"}},
    {SpeakerOpponent, {u8"グリムジー：言ったなー！　泣いても知らないから！"}},
    {SpeakerHeroine, {u8"ブレルカ：泣くのはどっちかな？　いくよ！"}},
};
constexpr ScriptLine brelkaStage0AfterClear = {
    SpeakerHeroine, {u8"ブレルカ：布の端っこ、ちょっともらっていくね。",
                     u8"　　　　　女王様かあ……もっといい布を持っていそう！"}};

// Brelka, stage 1: Nocta
constexpr ScriptLine brelkaStage1[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　２－"}},
    {SpeakerOpponent, {u8"ノクタ：……だれ？　夜の森で騒がないで。"}},
    {SpeakerHeroine, {u8"ブレルカ：ごめんごめん。お昼なのに暗いから迷っちゃって。"}},
    {SpeakerOpponent, {u8"ノクタ：ここはずっと夜。女王様が決めたの。"}},
    {SpeakerHeroine, {u8"ブレルカ：またその女王様？　どんな人なの？"}},
    {SpeakerOpponent, {u8"ノクタ：きれいな布を織る人。空まで包んでくれた。"}},
    {SpeakerHeroine, {u8"ブレルカ：空まで！？　それはぜひ見てみたいなあ。",
                      u8"　　　　　その布、少し分けてもらえない？"}},
    {SpeakerOpponent, {u8"ノクタ：だめ。布をはがしたら、朝が来ちゃう。"}},
    {SpeakerHeroine, {u8"ブレルカ：朝が来たら困るの？",
                      u8"　　　　　朝ごはん、おいしいのに。"}},
    {SpeakerOpponent, {u8"ノクタ：朝は、まぶしい。うるさい。眠れない。",
                       u8"　　　　だから、夜の陣地はゆずらない。"}},
    {SpeakerHeroine, {u8"ブレルカ：じゃあ陣取りで、ちょっとだけゆずってもらうね。"}},
    {SpeakerOpponent, {u8"ノクタ：……眠いけど、相手してあげる。"}},
    {SpeakerHeroine, {u8"ブレルカ：寝ないでよ？　いくよー！"}},
};
constexpr ScriptLine brelkaStage1AfterClear = {
    SpeakerHeroine, {u8"ブレルカ：夜空の布、きらきらしてきれい！",
                     u8"　　　　　ノクタには、代わりにまくらを置いていこう。"}};

// Brelka, stage 2: Pupelle
constexpr ScriptLine brelkaStage2[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　３－"}},
    {SpeakerHeroine, {u8"ブレルカ：かわいい町！　お人形がいっぱいだ。"}},
    {SpeakerOpponent, {u8"プペル：でしょ？　ぜんぶ、わたしが作ったの。",
                       u8"　　　　町の人もみんな、布の下でお人形みたいに眠ってるよ。"}},
    {SpeakerHeroine, {u8"ブレルカ：それ、起こしてあげたほうがいいんじゃない？"}},
    {SpeakerOpponent, {u8"プペル：だめだめ。起きたら、かわいくなくなっちゃう。",
                       u8"　　　　女王様の布は、みんなをかわいいままにしてくれるの。"}},
    {SpeakerHeroine, {u8"ブレルカ：うーん、その布はわたしも欲しいんだけど……",
                      u8"　　　　　眠ったままの町は、ちょっとさびしいかな。"}},
    {SpeakerOpponent, {u8"プペル：さびしくないよ。わたしがいるもん。",
                       u8"　　　　それとも、あなたもお人形になりたい？"}},
    {SpeakerHeroine, {u8"ブレルカ：遠慮しとく。魔女は動き回るのが仕事なの。"}},
    {SpeakerOpponent, {u8"プペル：じゃあ、人形たちと遊んでもらうね！"}},
    {SpeakerHeroine, {u8"ブレルカ：遊ぶのは好きだよ。でも、勝負なら本気でいく。",
                      u8"　　　　　線で囲んだら、布をちょっとだけもらって、",
                      u8"　　　　　町の人たちを起こしてあげる！"}},
    {SpeakerOpponent, {u8"プペル：欲張りさんだね。",
                       u8"　　　　でも、リボンの弾幕はかわせるかな？"}},
    {SpeakerHeroine, {u8"ブレルカ：ほうきの速さ、見せてあげるよ。"}},
    {SpeakerOpponent, {u8"プペル：わたしが勝ったら、あなたの帽子をちょうだい！",
                       u8"　　　　お人形にかぶせたら、ぜったいかわいいもん。"}},
    {SpeakerHeroine, {u8"ブレルカ：この帽子は高いよー？　いくよ！"}},
    {SpeakerOpponent, {u8"プペル：いっくよー！"}},
};
constexpr ScriptLine brelkaStage2AfterClear = {SpeakerHeroine, {}};

// Brelka, stage 4: Sayle
constexpr ScriptLine brelkaStage4[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　４－"}},
    {SpeakerOpponent, {u8"サイル：待ちなさい。そこの魔女。",
                       u8"　　　　あちこちで布をはがしているのは、あなたね？"}},
    {SpeakerHeroine, {u8"ブレルカ：はがしてるというか、集めてるというか。"}},
    {SpeakerOpponent, {u8"サイル：私も布をはがして回っているの。"}},
    {SpeakerHeroine, {u8"ブレルカ：じゃあ仲間だね！　はい、握手。"}},
    {SpeakerOpponent, {u8"サイル：……集めた布を、どうするつもり？"}},
    {SpeakerHeroine, {u8"ブレルカ：帽子にして、マントにして、残りは売る！"}},
    {SpeakerOpponent, {u8"サイル：この土地の布よ。勝手に持っていかないで。"}},
    {SpeakerHeroine, {u8"ブレルカ：えー、はがしたのはわたしなのに。"}},
    {SpeakerOpponent, {u8"サイル：話しても無駄みたいね。"}},
    {SpeakerHeroine, {u8"ブレルカ：あれ、なんだか雲行きがあやしいぞ？"}},
    {SpeakerOpponent, {u8"サイル：陣取りで勝ったら、布は置いていってもらうわ。"}},
    {SpeakerHeroine, {u8"ブレルカ：いいよ、受けて立つ！",
                      u8"　　　　　その代わり、わたしが勝ったら布はぜんぶわたしのね。"}},
    {SpeakerOpponent, {u8"サイル：いいわ。神社の番人として、手加減はしない。",
                       u8"　　　　私の筆は速いわよ。線一本でも、",
                       u8"　　　　あなたのほうきに追いついてみせる。"}},
};
constexpr ScriptLine brelkaStage4AfterClear = {
    SpeakerHeroine, {u8"ブレルカ：ふう、強かった！　布は半分こにしよう。",
                     u8"　　　　　……いらない？　なら、一緒に女王様に会いにいこう！"}};

// Brelka, stage 5: Hollin
constexpr ScriptLine brelkaStage5[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　５－"}},
    {SpeakerHeroine, {u8"ブレルカ：さむっ！　湖がまるごと凍ってる。",
                      u8"　　　　　ほうきの先まで、つららができちゃった。"}},
    {SpeakerOpponent, {u8"ホリン：ようこそ、氷の湖へ。ここは女王様の眠る城の入口。"}},
    {SpeakerHeroine, {u8"ブレルカ：女王様、眠ってるの？",
                      u8"　　　　　布をいっぱい織ったから、疲れちゃったのかな。"}},
    {SpeakerOpponent, {u8"ホリン：女王様は、この土地の景色を守っている。",
                       u8"　　　　眠りながら、布を広げ続けているの。"}},
    {SpeakerHeroine, {u8"ブレルカ：へえ、寝ながら布を織れるなんてすごいね。",
                      u8"　　　　　でも、みんなが困ってるって知ってるのかな？"}},
    {SpeakerOpponent, {u8"ホリン：困っている？　変わらないことは、安らぎ。",
                       u8"　　　　花は散らず、雪は溶けず、誰も年を取らない。"}},
    {SpeakerHeroine, {u8"ブレルカ：旅をしてるとね、毎日景色が変わるんだ。",
                      u8"　　　　　それが楽しいんだよ。"}},
    {SpeakerOpponent, {u8"ホリン：変わることは、失うこと。わたしは、それが怖い。"}},
    {SpeakerHeroine, {u8"ブレルカ：失っても、また新しいものに会えるよ。"}},
    {SpeakerOpponent, {u8"ホリン：……あなたは、不思議な魔女ね。",
                       u8"　　　　少しだけ、あなたの旅がうらやましい。"}},
    {SpeakerHeroine, {u8"ブレルカ：よく言われる！",
                      u8"　　　　　で、ここを通してくれる？"}},
    {SpeakerOpponent, {u8"ホリン：通りたければ、氷の陣を取ってみせて。"}},
    {SpeakerHeroine, {u8"ブレルカ：そう来ると思った。"}},
    {SpeakerOpponent, {u8"ホリン：手加減はしない。氷の弾は冷たいわよ。"}},
    {SpeakerHeroine, {u8"ブレルカ：あったかいマントを着てきてよかった。"}},
    {SpeakerOpponent, {u8"ホリン：では、始めましょう。"}},
    {SpeakerHeroine, {u8"ブレルカ：いっくよー！"}},
};
constexpr ScriptLine brelkaStage5AfterClear = {
    SpeakerHeroine, {u8"ブレルカ：湖がきらきら光ってる！",
                     u8"　　　　　氷より、こっちのほうがずっときれいだね。"}};

// Brelka, stage 6: Veyra
constexpr ScriptLine brelkaStage6[] = {
    {SpeakerTitle, {u8"－ＳＴＡＧＥ　６－"}},
    {SpeakerHeroine, {u8"ブレルカ：わあ……お城じゅうが布でいっぱい！",
                      u8"　　　　　ここが女王様のお城だね。",
                      u8"　　　　　どこもかしこも、ふかふかだ。"}},
    {SpeakerOpponent, {u8"ヴェイラ：騒がしいお客様ね。",
                       u8"　　　　　わたくしの眠りを覚ましたのは、あなた？"}},
    {SpeakerHeroine, {u8"ブレルカ：旅の魔女、ブレルカです！　布を分けてください！"}},
    {SpeakerOpponent, {u8"ヴェイラ：……布を？",
                       u8"　　　　　わたくしを止めに来たのではないの？"}},
    {SpeakerHeroine, {u8"ブレルカ：最初は布が欲しかっただけなんだけど、",
                      u8"　　　　　みんな眠ったままなのは、やっぱりさびしいよ。"}},
    {SpeakerOpponent, {u8"ヴェイラ：この土地の景色は美しかった。",
                       u8"　　　　　だから布で包んで、時を止めたの。"}},
    {SpeakerHeroine, {u8"ブレルカ：包んじゃったら、誰にも見えないよ？"}},
    {SpeakerOpponent, {u8"ヴェイラ：……見えなくても、失われないわ。"}},
    {SpeakerHeroine, {u8"ブレルカ：旅でいろんな景色を見てきたけど、",
                      u8"　　　　　同じ景色は二度となかった。だから楽しいんだ。"}},
    {SpeakerOpponent, {u8"ヴェイラ：あなたは、失うのが怖くないの？",
                       u8"　　　　　わたくしは怖い。散る花も、溶ける雪も。"}},
    {SpeakerHeroine, {u8"ブレルカ：怖いよ。でも、また次の季節が来るもん。",
                      u8"　　　　　それを見に行くのが、旅の魔女なの。"}},
    {SpeakerOpponent, {u8"ヴェイラ：口では何とでも言えるわ。",
                       u8"　　　　　わたくしの布を、取り返してごらんなさい。"}},
    {SpeakerHeroine, {u8"ブレルカ：望むところ！",
                      u8"　　　　　勝ったら、布を一枚だけもらっていいよね？"}},
    {SpeakerOpponent, {u8"ヴェイラ：ふふ、勝てたらね。"}},
    {SpeakerHeroine, {u8"ブレルカ：約束だよ！"}},
    {SpeakerOpponent, {u8"ヴェイラ：では、女王の陣取りをお見せしましょう。",
                       u8"　　　　　この弾幕、これまでの比ではなくてよ。",
                       u8"　　　　　当たれば、あなたも布の中で眠ってもらうわ。"}},
    {SpeakerOpponent, {u8"ヴェイラ：さあ、始めましょう。",
                       u8"　　　　　最後の陣取りを。"}},
    {SpeakerHeroine, {u8"ブレルカ：いっくよー！　ほうき全開！"}},
};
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
    const int32_t who = heroine == CharacterSayle ? CharacterSayle : CharacterBrelka;
    for (size_t i = 0; i < dialogueScripts.size(); i++)
        if (dialogueScripts[i].character == who && dialogueScripts[i].stage == stage)
            return int32_t(i);
    return -1;
}

//------------------------------------------------------------------------------------------
// Shift-JIS rows
//------------------------------------------------------------------------------------------
namespace {

constexpr int32_t MaxScriptLines = 19;              // the longest script: index 0..18
constexpr int32_t AfterClearSlot = MaxScriptLines;  // where the line after a clear is kept

using LineSlots = std::array<int16_t, MaxScriptLines + 1>;

// First row of each line in the row buffers: the scripts in table order, each line in
// index order, then the line after the clear.
constexpr std::array<LineSlots, DialogueScriptCount> firstRowOfLine = [] {
    std::array<LineSlots, DialogueScriptCount> first{};
    int16_t next = 0;
    for (size_t s = 0; s < dialogueScripts.size(); s++) {
        const DialogueScript &script = dialogueScripts[s];
        for (size_t l = 0; l < script.lines.size(); l++) {
            first[s][l] = next;
            next = int16_t(next + ScriptLineRowCount(script.lines[l]));
        }
        first[s][AfterClearSlot] = next;
        next = int16_t(next + ScriptLineRowCount(script.afterClear));
    }
    return first;
}();

constexpr int32_t CountRows(void) {
    int32_t rows = 0;
    for (const DialogueScript &script : dialogueScripts) {
        if (int32_t(script.lines.size()) > MaxScriptLines) return -1;
        for (const ScriptLine &line : script.lines) rows += ScriptLineRowCount(line);
        rows += ScriptLineRowCount(script.afterClear);
    }
    return rows;
}
static_assert(CountRows() == DialogueRowTotal, "the row buffers hold every row of the scripts");

std::array<std::array<char, DialogueRowBytes + 1>, DialogueRowTotal> shiftJisRows = {};
int32_t rowsFailed = -1;  // -1 until the rows are converted

// One row into its buffer; false (and "") when a character has no Shift-JIS form or the
// row does not fit.
bool ConvertRow(iconv_t converter, const char8_t *utf8,
                std::array<char, DialogueRowBytes + 1> &out) {
    const char *text = reinterpret_cast<const char *>(utf8);
    char *in = const_cast<char *>(text);
    size_t inLeft = std::strlen(text);
    char *outPtr = out.data();
    size_t outLeft = DialogueRowBytes;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
        iconv(converter, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        out[0] = '\0';
        return false;
    }
    *outPtr = '\0';
    return true;
}

void ConvertAllRows(void) {
    rowsFailed = 0;
    iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        rowsFailed = DialogueRowTotal;
        return;
    }
    size_t next = 0;
    auto convertLine = [&](const ScriptLine &line) {
        for (int32_t r = 0; r < ScriptLineRowCount(line); r++)
            if (!ConvertRow(converter, line.rows[size_t(r)], shiftJisRows[next++])) rowsFailed++;
    };
    for (const DialogueScript &script : dialogueScripts) {
        for (const ScriptLine &line : script.lines) convertLine(line);
        convertLine(script.afterClear);
    }
    iconv_close(converter);
}

}  // namespace

int32_t DialogueRowsFailed(void) {
    if (rowsFailed < 0) ConvertAllRows();
    return rowsFailed;
}

const char *DialogueRowText(int32_t script, int32_t line, int32_t row) {
    if (script < 0 || script >= DialogueScriptCount || row < 0) return nullptr;
    const DialogueScript &s = dialogueScripts[size_t(script)];
    const ScriptLine *found = nullptr;
    int32_t slot = 0;
    if (line == LinePostClear) {
        found = &s.afterClear;
        slot = AfterClearSlot;
    } else if (line >= 0 && line < int32_t(s.lines.size())) {
        found = &s.lines[size_t(line)];
        slot = line;
    }
    if (found == nullptr || row >= ScriptLineRowCount(*found)) return nullptr;
    DialogueRowsFailed();
    return shiftJisRows[size_t(firstRowOfLine[size_t(script)][size_t(slot)] + row)].data();
}
