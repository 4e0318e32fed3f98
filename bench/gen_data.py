#!/usr/bin/env python3
"""Writes a seeded WebAuto folder for the benchmark, and what a run must make of it.

The folder holds webauto.wfd (100 entries in a nested tree, CP932, CR LF) and one
NAME.wdt per entry with N bookmarks: a "name=" title line, a "URL=" line with a
40-120-byte address, a "date=" line, and on about every other one a "memo=" line
(both ignored by the run). Names inside the files are CP932; the .wdt files are
named in UTF-8, as the host file system holds them. Beside the folder, expected.tsv
lists for each entry the output folder (UTF-8, relative to OUTPUT/webauto), the size
and the SHA-256 of the Item.dat it must get. The same seed and scale always give the same bytes.

Usage: gen_data.py [--seed S] [--scale X] [--per-entry N] DIR
  writes DIR/webauto/ and DIR/expected.tsv (N = round(12500 * X) by default).
"""
import argparse
import hashlib
import os
import random

ENTRIES = 100
MAX_DEPTH = 5
BASE_PER_ENTRY = 12500

# Folder name words. 表 (95 5C), ソ (83 5C), 十 (8F 5C), 能 (94 5C) and 申 (90 5C)
# have a backslash as their second CP932 byte.
FOLDER_WORDS = """ニュース スポーツ 野球 サッカー ソフトウェア 表計算 ソース 予定表 時刻表
旅行 温泉 料理 レシピ 音楽 映画 ゲーム 天気 経済 株価 政治 科学 技術 十日町 性能 申請
趣味 写真 カメラ 自転車 鉄道 地図 辞書 翻訳 プログラミング ソフト開発 ブログ 掲示板 買い物
通販 オークション 銀行 保険 病院 学校 大学 研究 論文 図書館 本 漫画 アニメ 声優 芸能
リンク集 お気に入り 仕事 会社 求人 不動産 車 バイク 釣り 登山 キャンプ 園芸 ペット 犬 猫""".split()
TITLE_WORDS = FOLDER_WORDS + """公式サイト トップページ 総合情報 最新 速報 まとめ 一覧 案内 紹介 ホームページ
ダウンロード 掲示板 日記 情報館 の部屋 ランキング 特集 検索 ポータル 表示 ソニー 構成 能力""".split()
SITE_SUFFIX = ["", "", "", " - トップ", " | 公式", " (日本語)", "【新着】", " ﾎｰﾑﾍﾟｰｼﾞ", " 2004"]
HOSTS = b"news sports soft travel onsen music movie game tenki keizai kabu shop blog bbs map dic".split()
URL_CHARS = "abcdefghijklmnopqrstuvwxyz0123456789/_-.~" + "abcdefghijklmnopqrstuvwxyz"


def pick(rng, seq):
    return seq[int(rng.random() * len(seq))]


def make_tree(rng):
    """Entries in list order as (name, parent position or -1), a pre-order walk."""
    entries, used, path = [], set(), []  # path: positions from the top to the last entry
    for k in range(1, ENTRIES + 1):
        r = rng.random()
        if path and r < 0.45 and len(path) < MAX_DEPTH:
            pass  # a child of the last entry
        elif path and r < 0.75:
            path.pop()  # a sibling of the last entry
        else:
            del path[max(0, len(path) - 2) if r < 0.9 else 0:]  # back up one level or to the top
        parent = path[-1] if path else -1
        name = pick(rng, FOLDER_WORDS)
        if rng.random() < 0.3:
            name += pick(rng, ["情報", "関係", "リンク", "サイト", "ソース", "一覧表", " その" + str(k % 7 + 1)])
        base, n = name, 2
        while name in used:
            name, n = f"{base}{n}", n + 1
        used.add(name)
        entries.append((name, parent))
        path.append(k)
    return entries


def folder_list_bytes(entries):
    out = []
    for k, (name, parent) in enumerate(entries, 1):
        out.append(f"name={name}\r\nno={k}\r\noya={parent}\r\n".encode("cp932"))
    return b"".join(out)


def relative_folders(entries):
    """Each entry's output folder relative to webauto/, as the run names it."""
    rel = []
    for k, (name, parent) in enumerate(entries, 1):
        own = f"{k % 100:02d}-{name}"
        rel.append(own if parent == -1 else rel[parent - 1] + "/" + own)
    return rel


def bookmark_file(rng, per_entry, titles, url_pool):
    """The .wdt bytes and the Item.dat bytes it must give."""
    wdt, item = [], []
    for i in range(per_entry):
        title = pick(rng, titles)
        length = 40 + int(rng.random() * 81)
        host = pick(rng, HOSTS)
        head = b"http://www." + host + b".example.jp/"
        off = int(rng.random() * (len(url_pool) - 200))
        url = head + url_pool[off : off + length - len(head)]
        wdt.append(b"name=" + title + b"\r\nURL=" + url + b"\r\ndate=2004/%02d/%02d %02d:%02d:%02d\r\n" % (
            1 + i % 12, 1 + i % 28, i % 24, i % 60, (i * 7) % 60))
        if rng.random() < 0.55:
            wdt.append(b"memo=" + pick(rng, titles) + b"\r\n")
        item.append(title + b"\t" + url + b"\r\n")
    return b"".join(wdt), b"".join(item)


def generate(out_dir, seed, per_entry):
    """Writes out_dir/webauto/ and out_dir/expected.tsv."""
    rng = random.Random(seed)
    entries = make_tree(rng)
    titles = []
    for _ in range(4000):
        words = [pick(rng, TITLE_WORDS) for _ in range(2 + int(rng.random() * 4))]
        titles.append(("".join(words) + pick(rng, SITE_SUFFIX)).encode("cp932"))
    url_pool = "".join(pick(rng, URL_CHARS) for _ in range(1 << 20)).encode("ascii")
    webauto = os.path.join(out_dir, "webauto")
    os.makedirs(webauto, exist_ok=True)
    with open(os.path.join(webauto, "webauto.wfd"), "wb") as f:
        f.write(folder_list_bytes(entries))
    lines = []
    for (name, _), rel in zip(entries, relative_folders(entries)):
        wdt, item = bookmark_file(rng, per_entry, titles, url_pool)
        with open(os.path.join(webauto, name + ".wdt"), "wb") as f:
            f.write(wdt)
        lines.append(f"{rel}\t{len(item)}\t{hashlib.sha256(item).hexdigest()}\n")
    with open(os.path.join(out_dir, "expected.tsv"), "w", encoding="utf-8") as f:
        f.writelines(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--scale", type=float, default=1.0)
    ap.add_argument("--per-entry", type=int, help="bookmarks per entry (overrides --scale)")
    ap.add_argument("dir")
    a = ap.parse_args()
    per_entry = a.per_entry if a.per_entry is not None else round(BASE_PER_ENTRY * a.scale)
    generate(a.dir, a.seed, per_entry)


if __name__ == "__main__":
    main()
