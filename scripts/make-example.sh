#!/usr/bin/env bash
# Writes the sample WebAuto folder examples/webauto/: a folder list and
# bookmark files in CP932 with Japanese and nested names, among them 表 and ソ,
# whose second byte in CP932 is a backslash. The files are committed; run this
# only to make them anew.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=examples/webauto
rm -rf "$dir"
mkdir -p "$dir"

# put NAME TEXT: writes TEXT (UTF-8, lines separated by \n) as CP932 with CR LF.
put() {
  printf '%s' "$2" | sed 's/$/\r/' | iconv -f UTF-8 -t CP932 > "$dir/$1"
}

put webauto.wfd "name=ニュース
no=1
oya=-1
name=スポーツ
no=2
oya=1
name=野球
no=3
oya=2
name=ソフトウェア
no=4
oya=-1
name=表示テスト
no=5
oya=4
name=旅行
no=6
oya=-1
"
put ニュース.wdt "name=毎日のニュース
URL=http://news.example.jp/
name=天気予報
URL=http://weather.example.jp/today
"
put スポーツ.wdt "name=スポーツ総合
URL=http://sports.example.jp/
"
put 野球.wdt "name=プロ野球 試合結果
URL=http://baseball.example.jp/score?d=today&t=all
name=高校野球
URL=http://koukou.example.jp/
"
put ソフトウェア.wdt "name=フリーソフト紹介
URL=http://soft.example.jp/
memo=よく使う
name=アップデート情報
URL=http://soft.example.jp/update
"
put 表示テスト.wdt "name=表示の確認	タブ入り
URL=http://hyouji.example.jp/表
"
put 旅行.wdt "name=温泉ガイド
URL=http://onsen.example.jp/
name=時刻表
URL=http://jikoku.example.jp/
"
echo "wrote $dir"
