// An empty dataset: it holds no data and every data operation does nothing. The table builder uses it
// only as the owner of its field and index definition lists, so the program calls none of the data
// operations: they stay as the dataset's interface has them, each answering as an empty dataset does.
#pragma once

#include "db/TFieldDefs.h"
#include "db/TIndexDefs.h"

#include <QString>
#include <QVariant>
#include <exception>
#include <functional>

namespace rudavi {

class TDummyDataset {
public:
    // The class library's answers of GetRecord.
    enum TGetResult { grOK = 0, grBOF, grEOF, grError };

    TFieldDefs FieldDefs;
    TIndexDefs IndexDefs;
    // The application's exception handler, which InternalHandleException hands an exception to.
    std::function<void(std::exception_ptr)> ApplicationHandleException;

    void Open() {}
    void Close() {}
    void First() {}
    void Last() {}
    void Next() {}
    void Prior() {}
    void Edit() {}
    void Append() {}
    void Post() {}
    void Cancel() {}
    void Delete() {}
    void InternalInitFieldDefs() {}
    void InternalAddRecord(const void*, bool) {}
    void DataEvent(int, long) {}

    bool IsCursorOpen() const { return false; }
    bool GetCanModify() const { return false; }
    bool GetFieldData(int, void*) const { return false; }
    bool Locate(const QString&, const QVariant&, unsigned) { return false; }
    int GetRecordCount() const { return -1; }
    int GetRecNo() const { return -1; }
    int GetRecordSize() const { return 0; }
    char* AllocRecordBuffer() { return nullptr; }
    TGetResult GetRecord(char*, int, bool) { return grOK; }
    int GetBookmarkFlag(const char*) const { return 0; }
    int CompareBookmarks(const void*, const void*) const { return 0; }
    void* CreateBlobStream(int, int) { return nullptr; }
    QString GetBookmarkStr() const { return {}; }
    QVariant Lookup(const QString&, const QVariant&, const QString&) { return {}; }

    void InternalHandleException(std::exception_ptr exception) {
        if (ApplicationHandleException)
            ApplicationHandleException(exception);
        else if (exception)
            std::rethrow_exception(exception);
    }
};

} // namespace rudavi
