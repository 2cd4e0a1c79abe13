// GUID fields, the caching and display switches that reopen an open table, and the encrypter hook.
#include "DbTestSupport.h"

#include "db/DaoTableText.h"
#include "db/EDatabaseError.h"
#include "db/TDaoTable.h"
#include "db/TDaoTableManager.h"
#include "db/TDaoTableModel.h"
#include "db/TKBlobStream.h"

#include <QObject>
#include <memory>

namespace rudavi::dbtest {
namespace {
const QString kGuidText = QStringLiteral("{00112233-4455-6677-8899-AABBCCDDEEFF}");
// The same GUID as the Windows structure lays it out: the first three groups little-endian.
const QByteArray kGuidBytes = QByteArray::fromHex("33221100554477668899aabbccddeeff");

TEST(DaoGuidText, TextsAndBytes) {
    EXPECT_EQ(GuidText(kGuidBytes), kGuidText);
    EXPECT_EQ(GuidText(QByteArray(15, 'x')), QString());
    EXPECT_EQ(GuidStampText(kGuidBytes), "{guid " + kGuidText + "}");
    EXPECT_EQ(GuidStampText(QByteArray(16, '\0')), QString());
    const struct {
        const char* name;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"braced", kGuidText, kGuidBytes},
        {"lower case", kGuidText.toLower(), kGuidBytes},
        {"record form", "{guid " + kGuidText + "}", kGuidBytes},
        {"record form without the extra brace", "{guid " + kGuidText, kGuidBytes},
        {"37 characters", kGuidText.left(37), {}},
        {"39 characters", kGuidText + "}", {}},
        {"no braces", kGuidText.mid(1, 36), {}},
        {"hyphen misplaced", "{0011223-34455-6677-8899-AABBCCDDEEFF}", {}},
        {"not hexadecimal", "{0011223G-4455-6677-8899-AABBCCDDEEFF}", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(GuidBytesFromText(c.text), c.bytes) << c.name;
}

class FieldOptionsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db = CreateAndConnect("rudavi.mdb");
        TDaoTableManager manager(db.get());
        manager.TableName = "fichas";
        manager.FieldDefs().Add("FICHANO", ftAutoInc);
        manager.FieldDefs().Add("CHAVE", ftBytes);
        manager.FieldDefs().Add("NOME", ftString, 10);
        manager.FieldDefs().Add("NOTAS", ftMemo);
        manager.FieldDefs().Add("FOTO", ftBlob);
        manager.BuildTable();
        // One key stored as its bytes, one as the GUID text a Jet export writes, one all-zero.
        db->Execute("INSERT INTO fichas (CHAVE, NOME, NOTAS) VALUES (:k, 'Ana', :n)",
                    {{"k", kGuidBytes}, {"n", QString("first line\r\nsecond line")}});
        db->Execute("INSERT INTO fichas (CHAVE, NOME) VALUES (:k, 'Caio')",
                    {{"k", QString("{guid {FFEEDDCC-BBAA-9988-7766-554433221100}}")}});
        db->Execute("INSERT INTO fichas (CHAVE, NOME) VALUES (:k, 'Eva')", {{"k", QByteArray(16, '\0')}});
        table.SetDatabase(db.get());
        table.SetTableName("fichas");
    }
    // What the table's event handlers record (made before the table, which outlives a test body and
    // fires its close events when it goes).
    QStringList events;
    int opens = 0;
    std::unique_ptr<TDaoDatabase> db;
    TDaoTable table;
};

TEST_F(FieldOptionsTest, GuidFieldsReadAndShow) {
    table.Open();
    TField& key = table.FieldByName("CHAVE");
    EXPECT_TRUE(key.IsGuid());
    EXPECT_EQ(key.DataType, ftBytes);
    EXPECT_EQ(key.Size, 16);
    EXPECT_EQ(key.Precision, kGuidFieldMarker);
    EXPECT_TRUE(key.IsValidChar('a'));
    EXPECT_TRUE(key.IsValidChar('}'));
    EXPECT_FALSE(key.IsValidChar('g'));
    EXPECT_EQ(key.AsBytes(), kGuidBytes);
    EXPECT_EQ(key.AsString(), "{guid " + kGuidText + "}");
    // Without ShowGUID the display is the record text.
    EXPECT_EQ(key.DisplayText(), "{guid " + kGuidText + "}");
    table.Next();
    EXPECT_EQ(table.FieldByName("CHAVE").AsString(), "{guid {FFEEDDCC-BBAA-9988-7766-554433221100}}");
    table.Next();
    EXPECT_TRUE(table.FieldByName("CHAVE").IsNull());
    EXPECT_EQ(table.FieldByName("CHAVE").AsString(), "");

    // Switching ShowGUID on an open table opens it again on the first record, with the GUID handlers.
    table.AfterClose = [&](TDataSet&) { events << "AfterClose"; };
    table.AfterOpen = [&](TDataSet&) { events << "AfterOpen"; };
    table.SetShowGUID(true);
    EXPECT_EQ(events, (QStringList{"AfterClose", "AfterOpen"}));
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(table.FieldByName("CHAVE").DisplayText(), kGuidText);
    EXPECT_GE(table.FieldByName("CHAVE").DisplayWidth, 38);
    // A grid shows the same.
    TDaoTableModel model(table);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), kGuidText);
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "");
    EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole).toByteArray(), kGuidBytes);
}

TEST_F(FieldOptionsTest, GuidFieldsWritten) {
    table.SetShowGUID(true);
    table.Open();
    TField& key = table.FieldByName("CHAVE");
    table.Edit();
    // The set handler takes only a text of exactly 38 characters.
    key.SetText(kGuidText.left(37));
    key.SetText(kGuidText + "}");
    EXPECT_FALSE(key.Modified());
    key.SetText("{FFEEDDCC-BBAA-9988-7766-554433221100}");
    EXPECT_TRUE(key.Modified());
    table.Post();
    EXPECT_EQ(Rows(*db, "select hex(CHAVE) from fichas where NOME = 'Ana'"),
              QStringList{"CCDDEEFFAABB88997766554433221100"});

    // The record text and the bytes are taken too; a text that is no GUID fails the post.
    table.Last();
    table.Edit();
    key.SetAsString("{guid " + kGuidText + "}");
    table.Post();
    EXPECT_EQ(Rows(*db, "select hex(CHAVE) from fichas where NOME = 'Eva'"),
              QStringList{"33221100554477668899AABBCCDDEEFF"});
    table.Edit();
    key.SetAsString("not a guid");
    EXPECT_EQ(ErrorOf([&] { table.Post(); }), "'not a guid' is not a valid GUID");
    table.Cancel();

    // A GUID parameter is written into the statement as Jet reads a GUID literal.
    table.Close();
    table.SetSQL({"select * from fichas where CHAVE = :k"});
    table.Params.ParamByName("k").SetValue(kGuidBytes);
    table.Params.ParamByName("k").DataType = ftBytes;
    EXPECT_EQ(table.SubstituteParams(table.SQL()),
              "select * from fichas where CHAVE = {guid " + kGuidText + "}\r\n");
    table.Open();
    ASSERT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Eva");
}

TEST_F(FieldOptionsTest, CachingSwitchesReopenTheTable) {
    table.Open();
    table.Next();
    EXPECT_EQ(table.FieldByName("NOTAS").DisplayText(), "");
    table.First();
    EXPECT_EQ(table.FieldByName("NOTAS").DisplayText(), "first line\r\nsecond line");
    table.Last();
    table.AfterOpen = [&](TDataSet&) { ++opens; };
    // A memo shown in a grid with CacheMemos shows only its first line.
    table.SetCacheMemos(true);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(table.FieldByName("NOTAS").DisplayText(), "first line");
    EXPECT_EQ(table.FieldByName("NOTAS").AsString(), "first line\r\nsecond line");
    EXPECT_GE(table.FieldByName("NOTAS").DisplayWidth, 30);
    table.SetCacheBlobs(true);
    table.SetCacheLookups(true);
    EXPECT_EQ(opens, 3);
    // On a closed table the switches are only set.
    table.Close();
    table.SetCacheMemos(false);
    EXPECT_EQ(opens, 3);
    EXPECT_FALSE(table.Active());
}

TEST_F(FieldOptionsTest, UncachedBlobsAndMemosAreReadFromTheFile) {
    table.Open();
    db->Execute("UPDATE fichas SET FOTO = :f, NOTAS = 'changed', NOME = 'Ana B' WHERE NOME = 'Ana'",
                {{"f", QByteArray("\x01\x02", 2)}});
    // Not cached: read from the stored row when asked for; the other fields as read at opening.
    EXPECT_EQ(table.FieldByName("FOTO").AsBytes(), QByteArray("\x01\x02", 2));
    EXPECT_EQ(table.FieldByName("NOTAS").AsString(), "changed");
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Ana");
    {
        auto stream = table.CreateBlobStream(table.FieldByName("FOTO"), TKBlobStream::bmRead);
        EXPECT_EQ(stream->Size(), 2);
    }
    // Cached: held as read at opening.
    table.SetCacheBlobs(true);
    table.SetCacheMemos(true);
    db->Execute("UPDATE fichas SET FOTO = NULL, NOTAS = 'again' WHERE FICHANO = 1");
    EXPECT_EQ(table.FieldByName("FOTO").AsBytes(), QByteArray("\x01\x02", 2));
    EXPECT_EQ(table.FieldByName("NOTAS").AsString(), "changed");
    // Written and read back either way.
    table.SetCacheBlobs(false);
    table.Edit();
    {
        auto stream = table.CreateBlobStream(table.FieldByName("FOTO"), TKBlobStream::bmWrite);
        stream->Write("abc", 3);
    }
    table.Post();
    EXPECT_EQ(table.FieldByName("FOTO").AsBytes(), QByteArray("abc"));
    EXPECT_EQ(Rows(*db, "select FOTO from fichas where FICHANO = 1"), QStringList{"abc"});
}

TEST_F(FieldOptionsTest, OldValueDuringAnEdit) {
    table.Open();
    TField& name = table.FieldByName("NOME");
    EXPECT_EQ(name.OldValue().toString(), "Ana");
    table.Edit();
    name.SetAsString("Ana Maria");
    table.FieldByName("CHAVE").Clear();
    EXPECT_EQ(name.OldValue().toString(), "Ana");
    EXPECT_EQ(table.FieldByName("CHAVE").OldValue().toByteArray(), kGuidBytes);
    table.Post();
    EXPECT_EQ(name.OldValue().toString(), "Ana Maria");
    table.Append();
    EXPECT_TRUE(name.OldValue().isNull());
    table.Cancel();
}

TEST_F(FieldOptionsTest, DatabaseDestroyedBeforeTheTable) {
    TDaoTable other;
    other.SetDatabase(db.get());
    other.SetTableName("fichas");
    table.Open();
    db.reset();
    // Both forget the database: the open one was closed by it, and neither touches it again.
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.Database(), nullptr);
    EXPECT_EQ(other.Database(), nullptr);
    EXPECT_EQ(ErrorOf([&] { other.Open(); }), "TDaoTable.OpenDaoRecordset: Missing Database Property");
    // Moving a table to another database leaves the first one's list.
    auto first = CreateAndConnect("a.mdb");
    auto second = CreateAndConnect("b.mdb");
    other.SetDatabase(first.get());
    other.SetDatabase(second.get());
    first.reset();
    EXPECT_EQ(other.Database(), second.get());
}

// An encrypter that reverses texts: what the database holds is the reversed text.
class ReversingEncrypter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString EncodedString READ EncodedString WRITE SetEncodedString)
    Q_PROPERTY(QString DecodedString READ DecodedString WRITE SetDecodedString)
public:
    QString EncodedString() const { return encoded_; }
    void SetEncodedString(const QString& text) {
        encoded_ = text;
        decoded_ = Reversed(text);
    }
    QString DecodedString() const { return decoded_; }
    void SetDecodedString(const QString& text) {
        decoded_ = text;
        encoded_ = Reversed(text);
    }
    static QString Reversed(const QString& text) {
        QString result;
        for (auto it = text.rbegin(); it != text.rend(); ++it) result += *it;
        return result;
    }

private:
    QString encoded_;
    QString decoded_;
};

// Has only one of the two properties: the hook stays off.
class HalfEncrypter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString EncodedString READ EncodedString WRITE SetEncodedString)
public:
    QString EncodedString() const { return {}; }
    void SetEncodedString(const QString&) {}
};

TEST_F(FieldOptionsTest, EncrypterHook) {
    db->Execute("UPDATE fichas SET NOME = 'anA', FOTO = :f WHERE NOME = 'Ana'", {{"f", QByteArray("321")}});
    auto encrypter = std::make_unique<ReversingEncrypter>();
    table.Open();
    table.Last();
    table.SetEncrypter(encrypter.get());
    EXPECT_TRUE(table.EncrypterActive());
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Ana");
    EXPECT_EQ(table.FieldByName("NOTAS").AsString(), "enil dnoces\n\renil tsrif");
    EXPECT_EQ(table.FieldByName("FOTO").AsBytes(), QByteArray("123"));
    // Numbers and GUIDs are not the encrypter's.
    EXPECT_EQ(table.FieldByName("FICHANO").AsInteger(), 1);
    EXPECT_EQ(table.FieldByName("CHAVE").AsBytes(), kGuidBytes);
    ASSERT_TRUE(table.Locate("NOME", "Ana"));

    table.Edit();
    table.FieldByName("NOME").SetAsString("Ana Maria");
    table.Post();
    table.Append();
    table.FieldByName("NOME").SetAsString("Duda");
    {
        auto stream = table.CreateBlobStream(table.FieldByName("FOTO"), TKBlobStream::bmWrite);
        stream->Write("xyz", 3);
    }
    table.Post();
    EXPECT_EQ(Rows(*db, "select NOME, FOTO from fichas order by FICHANO"),
              (QStringList{"airaM anA|321", "Caio|", "Eva|", "aduD|zyx"}));
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "Duda");
    // The width is checked on what is stored.
    table.Edit();
    table.FieldByName("NOME").SetAsString("Ana Maria!!");
    EXPECT_NE(ErrorOf([&] { table.Post(); }), "<no error>");
    table.Cancel();

    // The encrypter going away closes the table, which then opens without it.
    encrypter.reset();
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.Encrypter(), nullptr);
    table.Open();
    EXPECT_FALSE(table.EncrypterActive());
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "airaM anA");

    HalfEncrypter half;
    table.SetEncrypter(&half);
    EXPECT_TRUE(table.Active());
    EXPECT_FALSE(table.EncrypterActive());
    EXPECT_EQ(table.FieldByName("NOME").AsString(), "airaM anA");
}

} // namespace
} // namespace rudavi::dbtest

#include "TDaoTableFieldOptionsTest.moc"
