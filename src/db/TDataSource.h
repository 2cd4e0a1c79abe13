// TDataSource: the small object that stands between a dataset and what follows it. A detail table names
// a data source as its MasterSource; the source watches its dataset and tells every linked detail when
// the master's current record changes (a scroll, a refresh, a post, an open) or when the master goes away
// (closed, or the source disabled), so that the detail shows only the rows that belong to the master's
// current row.
//
// Owned by the window that owns the tables; it neither owns its dataset nor its links, and each side
// tells the other when it is destroyed. User-interface thread only.
#pragma once

#include "db/TDataSet.h"

#include <vector>

namespace rudavi {

class TDataSource;

// A dataset following a data source as its master (the table component's master link).
class TMasterDataLinkTarget {
public:
    virtual ~TMasterDataLinkTarget() = default;
    // The master's current record changed, or the master became active.
    virtual void MasterChanged(TDataSource& source) = 0;
    // The master closed, or the source was disabled.
    virtual void MasterDisabled(TDataSource& source) = 0;
    // The source is being destroyed: forget it.
    virtual void MasterSourceDestroyed(TDataSource& source) = 0;
};

class TDataSource : private TDataSetObserver {
public:
    explicit TDataSource(TDataSet* dataSet = nullptr);
    ~TDataSource() override;
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    // A disabled source tells its details nothing of the master's moves.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // The dataset's state; dsInactive without a dataset.
    TDataSetState State() const { return dataSet_ ? dataSet_->State() : dsInactive; }
    // Enabled, with an open dataset.
    bool LinkActive() const { return enabled_ && dataSet_ && dataSet_->Active(); }
    // True when the dataset is dataSet, or its master is, or its master's master..., so that linking
    // dataSet to this source would close a circle.
    bool IsLinkedTo(const TDataSet& dataSet) const;

    void AddLink(TMasterDataLinkTarget* link);
    void RemoveLink(TMasterDataLinkTarget* link);

private:
    void DataSetEvent(TDataSet& dataSet, TDataEvent event, const TField* field) override;
    void DataSetDestroyed(TDataSet& dataSet) override;
    void TellChanged();
    void TellDisabled();

    TDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    std::vector<TMasterDataLinkTarget*> links_;
};

} // namespace rudavi
