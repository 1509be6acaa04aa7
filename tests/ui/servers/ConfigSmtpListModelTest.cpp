// The server list dialog's working copy and its rules for the server in use, without a window.
#include "ui/servers/ConfigSmtpListModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "support/QtPrinters.h"

namespace {

// The host is built from the name, so "a" gets smtp.a.example.jp. Servers with different names
// thus differ in both columns and in Equals.
TNamedMailServerConfig Server(const QString& name) {
    TNamedMailServerConfig server(name);
    server.SetSmtpServer("smtp." + name + ".example.jp");
    return server;
}

// Builds the list in the order of the names. itemIndex is handed on unchecked, since some tests
// pass one outside the list on purpose.
TNamedMailServerConfigList List(const QStringList& names, int itemIndex) {
    TNamedMailServerConfigList list;
    for (const QString& name : names)
        list.Add(std::make_unique<TNamedMailServerConfig>(Server(name)));
    list.SetItemIndex(itemIndex);
    return list;
}

// Reads the names through index() and data() as a view would, so the order of the rows is tested
// along with their text.
QStringList Names(const TConfigSmtpListModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.data(model.index(row, TConfigSmtpListModel::ColumnName)).toString();
    return names;
}

// Holds the model together with a QAbstractItemModelTester, which follows the model's signals and
// checks its consistency at every change the tests make.
struct ConfigSmtpListModelTest : ::testing::Test {
    void Open(const QStringList& names, int itemIndex) {
        // The old tester watches the old model, so it has to go before the next line replaces that
        // model.
        FTester.reset();
        FModel = std::make_unique<TConfigSmtpListModel>(List(names, itemIndex));
        // Fatal ends the test program at the first inconsistency, for example a row added without
        // the matching signals.
        FTester = std::make_unique<QAbstractItemModelTester>(
            FModel.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    std::unique_ptr<TConfigSmtpListModel> FModel;
    // Declared after FModel and so destroyed before it. The tester never outlives the model it
    // watches.
    std::unique_ptr<QAbstractItemModelTester> FTester;
};

TEST_F(ConfigSmtpListModelTest, RowsShowNameAndServerUnderTheirTitles) {
    Open({"a", "b"}, 1);
    EXPECT_EQ(FModel->columnCount(), 2);
    EXPECT_EQ(FModel->headerData(0, Qt::Horizontal).toString(), QStringLiteral("設定名"));
    EXPECT_EQ(FModel->headerData(1, Qt::Horizontal).toString(), QStringLiteral("SMTPサーバー"));
    EXPECT_EQ(FModel->data(FModel->index(1, 1)).toString(), "smtp.b.example.jp");
    EXPECT_FALSE(FModel->flags(FModel->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(FModel->GetItemIndex(), 1);
}

TEST_F(ConfigSmtpListModelTest, AnIndexOutsideTheListBecomesNone) {
    // 2 is the first index past two rows, 5 lies well outside, and -3 is negative without being
    // the usual -1.
    for (const int index : {2, 5, -3}) {
        Open({"a", "b"}, index);
        EXPECT_EQ(FModel->GetItemIndex(), -1) << index;
    }
    // Goes on with the model from the last round, which has no server in use, so this also shows
    // that a valid index can be set afterwards.
    FModel->SetItemIndex(1);
    EXPECT_EQ(FModel->GetConfigList().GetSelectedItem()->GetName(), "b");
    // An index outside the list clears the choice. It does not leave row 1 in use.
    FModel->SetItemIndex(7);
    EXPECT_EQ(FModel->GetItemIndex(), -1);
}

TEST_F(ConfigSmtpListModelTest, TheFirstServerAddedIsUsedAndLaterOnesKeepIt) {
    Open({}, -1);
    // Insert appends and returns the new row, which the dialog can then select.
    EXPECT_EQ(FModel->Insert(Server("a")), 0);
    EXPECT_EQ(FModel->GetItemIndex(), 0);
    EXPECT_EQ(FModel->Insert(Server("b")), 1);
    EXPECT_EQ(FModel->GetItemIndex(), 0);
    // A list with servers but none in use: the first becomes the one in use.
    Open({"a", "b"}, -1);
    // The new server lands in row 2, yet the one in use becomes row 0: the first of the list is
    // taken, not the one just added.
    EXPECT_EQ(FModel->Insert(Server("c")), 2);
    EXPECT_EQ(FModel->GetItemIndex(), 0);
    EXPECT_EQ(Names(*FModel), (QStringList{"a", "b", "c"}));
}

TEST_F(ConfigSmtpListModelTest, DeleteKeepsTheServerInUse) {
    struct {
        QStringList names;
        // Both are row numbers before the deletion, and an inUse of -1 means that no server is in
        // use.
        int inUse, row;
        QStringList left;
        // selected is the row Delete returns: 0 whenever a server was deleted and others remain,
        // -1 when the list is then empty or the row did not exist. With "c" in use at 2, deleting
        // row 1 moves it to 1, so inUseAfter follows the server and not the number.
        int inUseAfter, selected;
    } const cases[] = {
        {{"a", "b", "c"}, 0, 0, {"b", "c"}, -1, 0},  // the first and in use: none is used
        {{"a", "b", "c"}, 2, 1, {"a", "c"}, 1, 0},   // one before it: it stays in use
        {{"a", "b", "c"}, 0, 2, {"a", "b"}, 0, 0},   // one behind it: it stays in use
        {{"a", "b", "c"}, 2, 2, {"a", "b"}, 1, 0},   // the one in use: the one before it
        {{"a", "b", "c"}, -1, 1, {"a", "c"}, -1, 0}, {{"a"}, 0, 0, {}, -1, -1},
        {{"a", "b"}, 1, 5, {"a", "b"}, 1, -1},  // no such row: nothing happens
    };
    for (const auto& c : cases) {
        Open(c.names, c.inUse);
        EXPECT_EQ(FModel->Delete(c.row), c.selected) << c.inUse << " " << c.row;
        EXPECT_EQ(Names(*FModel), c.left);
        EXPECT_EQ(FModel->GetItemIndex(), c.inUseAfter) << c.inUse << " " << c.row;
    }
}

TEST_F(ConfigSmtpListModelTest, UpdateAndCopyKeepTheServerInUse) {
    Open({"a", "b"}, 1);
    // Name, host and port all differ from the old server, so Equals below can only pass if Update
    // replaced the whole setting.
    TNamedMailServerConfig changed = Server("a2");
    changed.SetSmtpServerPort(587);
    EXPECT_EQ(FModel->Update(0, changed), 0);
    EXPECT_TRUE(FModel->GetServer(0)->Equals(changed));
    EXPECT_EQ(FModel->GetItemIndex(), 1);

    EXPECT_EQ(FModel->Copy(0), 2);
    EXPECT_TRUE(FModel->GetServer(2)->Equals(changed));  // every setting, the name too
    // The copy must be an object of its own, or a later change to one row would show in the other.
    EXPECT_NE(FModel->GetServer(2), FModel->GetServer(0));
    EXPECT_EQ(FModel->GetItemIndex(), 1);

    // Rows that do not exist give -1 and change nothing: the count stays at the two servers opened
    // plus the one copy.
    EXPECT_EQ(FModel->Update(9, changed), -1);
    EXPECT_EQ(FModel->Copy(-1), -1);
    EXPECT_EQ(FModel->rowCount(), 3);
}

TEST_F(ConfigSmtpListModelTest, TheCallersListIsNotTouched) {
    const TNamedMailServerConfigList original = List({"a", "b"}, 0);
    TConfigSmtpListModel model(original);
    // Step by step: deleting "a", first and in use, leaves "b" with none in use. Adding "c" then
    // puts row 0 in use, and the last call moves the choice to row 1, which gives {"b", "c"} with
    // index 1.
    model.Delete(0);
    model.Insert(Server("c"));
    model.SetItemIndex(1);
    // Compared with a list built anew, since a comparison with the model would not show a change
    // they share.
    EXPECT_TRUE(original.Equals(List({"a", "b"}, 0)));
    EXPECT_TRUE(model.GetConfigList().Equals(List({"b", "c"}, 1)));
}

}  // namespace
