#!/usr/bin/python3
"""Writes the address lists of the load benchmark: ROWS rows (the title row included) of a 20-column
Japanese customer table with full- and half-width kana readings, addresses, phone numbers and a
free-text column holding quoted commas, doubled quotes and line breaks (LF and CR LF).

usage: generate.py ROWS CP932.csv UTF8BOM.csv EUCJP.csv
The same text goes into the three files: CP932, UTF-8 with byte-order mark and EUC-JP."""
import random
import sys

FAMILY = [("佐藤", "サトウ", "ｻﾄｳ"), ("鈴木", "スズキ", "ｽｽﾞｷ"), ("高橋", "タカハシ", "ﾀｶﾊｼ"),
          ("田中", "タナカ", "ﾀﾅｶ"), ("伊藤", "イトウ", "ｲﾄｳ"), ("渡辺", "ワタナベ", "ﾜﾀﾅﾍﾞ"),
          ("山本", "ヤマモト", "ﾔﾏﾓﾄ"), ("中村", "ナカムラ", "ﾅｶﾑﾗ"), ("小林", "コバヤシ", "ｺﾊﾞﾔｼ"),
          ("加藤", "カトウ", "ｶﾄｳ"), ("吉田", "ヨシダ", "ﾖｼﾀﾞ"), ("山田", "ヤマダ", "ﾔﾏﾀﾞ"),
          ("佐々木", "ササキ", "ｻｻｷ"), ("山口", "ヤマグチ", "ﾔﾏｸﾞﾁ"), ("松本", "マツモト", "ﾏﾂﾓﾄ"),
          ("井上", "イノウエ", "ｲﾉｳｴ"), ("木村", "キムラ", "ｷﾑﾗ"), ("斎藤", "サイトウ", "ｻｲﾄｳ")]
GIVEN = [("太郎", "タロウ", "ﾀﾛｳ", "男"), ("花子", "ハナコ", "ﾊﾅｺ", "女"), ("一郎", "イチロウ", "ｲﾁﾛｳ", "男"),
         ("美咲", "ミサキ", "ﾐｻｷ", "女"), ("健太", "ケンタ", "ｹﾝﾀ", "男"), ("陽菜", "ヒナ", "ﾋﾅ", "女"),
         ("翔太", "ショウタ", "ｼｮｳﾀ", "男"), ("結衣", "ユイ", "ﾕｲ", "女"), ("大輔", "ダイスケ", "ﾀﾞｲｽｹ", "男"),
         ("さくら", "サクラ", "ｻｸﾗ", "女"), ("直樹", "ナオキ", "ﾅｵｷ", "男"), ("由美", "ユミ", "ﾕﾐ", "女")]
PLACES = [("東京都", "千代田区", "丸の内", "ﾄｳｷｮｳﾄ ﾁﾖﾀﾞｸ ﾏﾙﾉｳﾁ"),
          ("東京都", "新宿区", "西新宿", "ﾄｳｷｮｳﾄ ｼﾝｼﾞｭｸｸ ﾆｼｼﾝｼﾞｭｸ"),
          ("大阪府", "大阪市北区", "梅田", "ｵｵｻｶﾌ ｵｵｻｶｼｷﾀｸ ｳﾒﾀﾞ"),
          ("神奈川県", "横浜市西区", "みなとみらい", "ｶﾅｶﾞﾜｹﾝ ﾖｺﾊﾏｼﾆｼｸ ﾐﾅﾄﾐﾗｲ"),
          ("愛知県", "名古屋市中区", "栄", "ｱｲﾁｹﾝ ﾅｺﾞﾔｼﾅｶｸ ｻｶｴ"),
          ("北海道", "札幌市北区", "北七条西", "ﾎｯｶｲﾄﾞｳ ｻｯﾎﾟﾛｼｷﾀｸ ｷﾀｼﾁｼﾞｮｳﾆｼ"),
          ("福岡県", "福岡市博多区", "博多駅前", "ﾌｸｵｶｹﾝ ﾌｸｵｶｼﾊｶﾀｸ ﾊｶﾀｴｷﾏｴ"),
          ("京都府", "京都市左京区", "下鴨", "ｷｮｳﾄﾌ ｷｮｳﾄｼｻｷｮｳｸ ｼﾓｶﾞﾓ")]
BUILDING = ["", "", "", "グランドビル５階", "第二ハイツ１０２", "サンシャインマンション", "ｺｰﾎﾟ緑ヶ丘２０１"]
COMPANY = [("株式会社ブレルヴェイン", "営業部"), ("有限会社山田商店", "総務課"), ("合同会社テクノ", "開発部"),
           ("株式会社日本データ", "経理部"), ("個人", ""), ("", ""), ("ｶﾌﾞｼｷｶﾞｲｼｬ ｻﾝﾌﾟﾙ", "ｼｽﾃﾑ部")]
NOTES = ["", "", "", "", "至急、折り返し連絡", "資料送付済み,次回訪問予定", "担当：\"営業部\"の鈴木",
         "1行目\r\n2行目,続き", "ｶﾀｶﾅﾒﾓ", "要確認（住所変更あり）", "前回の件\n\"了解\"とのこと, 再送不要",
         "年末年始は休業。ご注意ください"]
TITLES = ["番号", "氏名", "氏名カナ", "ﾌﾘｶﾞﾅ", "性別", "生年月日", "年齢", "メール", "郵便番号", "都道府県",
          "市区町村", "番地", "建物", "住所ｶﾅ", "電話", "携帯", "会社", "部署", "備考", "登録日"]


def cell(text):
    if any(ch in text for ch in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def row(rng, i):
    family, given = rng.choice(FAMILY), rng.choice(GIVEN)
    pref, city, town, kana = rng.choice(PLACES)
    company, section = rng.choice(COMPANY)
    year = rng.randrange(1950, 2005)
    cells = [str(i), family[0] + "　" + given[0], family[1] + " " + given[1], family[2] + " " + given[2],
             given[3], "%d/%02d/%02d" % (year, rng.randrange(1, 13), rng.randrange(1, 29)), str(2024 - year),
             "user%07d@example.co.jp" % i, "%03d-%04d" % (rng.randrange(1000), rng.randrange(10000)),
             pref, city, "%s%d丁目%d番%d号" % (town, rng.randrange(1, 10), rng.randrange(1, 30),
                                              rng.randrange(1, 20)),
             rng.choice(BUILDING), kana, "0%d-%04d-%04d" % (rng.randrange(1, 10), rng.randrange(10000),
                                                            rng.randrange(10000)),
             "090-%04d-%04d" % (rng.randrange(10000), rng.randrange(10000)), company, section,
             rng.choice(NOTES), "2024/%02d/%02d" % (rng.randrange(1, 13), rng.randrange(1, 29))]
    return ",".join(cell(c) for c in cells) + "\r\n"


def main():
    rows = int(sys.argv[1])
    outputs = [(open(path, "wb"), codec) for path, codec in
               zip(sys.argv[2:5], ["cp932", "utf-8", "euc_jp"])]
    outputs[1][0].write(b"\xEF\xBB\xBF")
    rng = random.Random(20240601)
    chunk = [",".join(TITLES) + "\r\n"]
    for i in range(1, rows):
        chunk.append(row(rng, i))
        if len(chunk) == 20000 or i == rows - 1:
            text = "".join(chunk)
            for out, codec in outputs:
                out.write(text.encode(codec))
            chunk = []
    for out, _ in outputs:
        out.close()


if __name__ == "__main__":
    main()
