#!/usr/bin/python3
"""Writes a CP932 address list for the load benchmark: ROWS rows of 10 columns with Japanese names,
addresses, half-width katakana and quoted cells holding commas, quotes and line breaks."""
import random
import sys

ROWS = 1_000_000

FAMILY = ["佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "山本", "中村", "小林", "加藤", "吉田", "山田",
          "佐々木", "山口", "松本", "井上", "木村", "林", "斎藤", "清水", "山崎", "森", "池田", "橋本"]
GIVEN = ["太郎", "花子", "一郎", "美咲", "健太", "陽菜", "翔太", "結衣", "大輔", "さくら", "直樹", "由美",
         "拓也", "愛", "誠", "恵子", "浩二", "真由美", "和也", "千尋"]
KANA_FAMILY = ["ｻﾄｳ", "ｽｽﾞｷ", "ﾀｶﾊｼ", "ﾀﾅｶ", "ｲﾄｳ", "ﾜﾀﾅﾍﾞ", "ﾔﾏﾓﾄ", "ﾅｶﾑﾗ", "ｺﾊﾞﾔｼ", "ｶﾄｳ"]
KANA_GIVEN = ["ﾀﾛｳ", "ﾊﾅｺ", "ｲﾁﾛｳ", "ﾐｻｷ", "ｹﾝﾀ", "ﾋﾅ", "ｼｮｳﾀ", "ﾕｲ", "ﾀﾞｲｽｹ", "ｻｸﾗ"]
PREF = ["東京都", "大阪府", "神奈川県", "愛知県", "北海道", "福岡県", "京都府", "兵庫県", "埼玉県", "千葉県"]
CITY = ["千代田区", "中央区", "港区", "新宿区", "横浜市西区", "名古屋市中区", "札幌市北区", "福岡市博多区",
        "京都市左京区", "神戸市中央区", "さいたま市浦和区", "千葉市美浜区"]
TOWN = ["丸の内", "日本橋", "六本木", "西新宿", "みなとみらい", "栄", "北七条西", "博多駅前", "下鴨", "三宮町"]
BUILDING = ["", "", "", "グランドビル", "第二ハイツ", "サンシャインマンション", "ｺｰﾎﾟ緑ヶ丘"]
COMPANY = ["株式会社ブレルヴェイン", "有限会社山田商店", "合同会社テクノ", "株式会社日本データ", "個人", "",
           "ｶﾌﾞｼｷｶﾞｲｼｬ ｻﾝﾌﾟﾙ"]
NOTES = ["", "", "", "", "至急、折り返し連絡", "資料送付済み,次回訪問予定", "担当：\"営業部\"の鈴木",
         "1行目\r\n2行目,続き", "ｶﾀｶﾅﾒﾓ", "要確認（住所変更あり）"]


def cell(text):
    if any(ch in text for ch in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def row(rng, i):
    family, given = rng.randrange(len(FAMILY)), rng.randrange(len(GIVEN))
    name = FAMILY[family] + " " + GIVEN[given]
    kana = KANA_FAMILY[family % len(KANA_FAMILY)] + " " + KANA_GIVEN[given % len(KANA_GIVEN)]
    mail = "user%07d@example.co.jp" % i
    postal = "%03d-%04d" % (rng.randrange(1000), rng.randrange(10000))
    address = "%s%s%s%d丁目%d番%d号%s" % (rng.choice(PREF), rng.choice(CITY), rng.choice(TOWN),
                                       rng.randrange(1, 10), rng.randrange(1, 30), rng.randrange(1, 20),
                                       rng.choice(BUILDING))
    phone = "0%d-%04d-%04d" % (rng.randrange(1, 10), rng.randrange(10000), rng.randrange(10000))
    date = "2024/%02d/%02d" % (rng.randrange(1, 13), rng.randrange(1, 29))
    cells = [str(i), name, kana, mail, postal, address, phone, rng.choice(COMPANY), rng.choice(NOTES), date]
    return ",".join(cell(c) for c in cells) + "\r\n"


def main():
    path = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else ROWS
    rng = random.Random(20240601)
    with open(path, "wb") as out:
        out.write("番号,氏名,ﾌﾘｶﾞﾅ,メール,郵便番号,住所,電話,会社,備考,登録日\r\n".encode("cp932"))
        chunk = []
        for i in range(1, rows):
            chunk.append(row(rng, i))
            if len(chunk) == 10000:
                out.write("".join(chunk).encode("cp932"))
                chunk = []
        out.write("".join(chunk).encode("cp932"))


if __name__ == "__main__":
    main()
