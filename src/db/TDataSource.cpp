#include "db/TDataSource.h"

#include <algorithm>

namespace rudavi {

TDataSource::TDataSource(TDataSet* dataSet) {
    SetDataSet(dataSet);
}

TDataSource::~TDataSource() {
    if (dataSet_) dataSet_->RemoveObserver(this);
    const auto links = links_;
    for (TMasterDataLinkTarget* link : links) link->MasterSourceDestroyed(*this);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet_ == dataSet) return;
    if (dataSet_) dataSet_->RemoveObserver(this);
    dataSet_ = dataSet;
    if (dataSet_) dataSet_->AddObserver(this);
    if (LinkActive())
        TellChanged();
    else
        TellDisabled();
}

void TDataSource::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (LinkActive())
        TellChanged();
    else
        TellDisabled();
}

bool TDataSource::IsLinkedTo(const TDataSet& dataSet) const {
    const TDataSource* source = this;
    // A chain of masters is short; the bound only keeps a circle made elsewhere from looping here.
    for (int depth = 0; source && depth < 64; ++depth) {
        const TDataSet* set = source->DataSet();
        if (!set) return false;
        if (set == &dataSet) return true;
        source = set->MasterDataSource();
    }
    return false;
}

void TDataSource::AddLink(TMasterDataLinkTarget* link) {
    if (link && std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TDataSource::RemoveLink(TMasterDataLinkTarget* link) {
    std::erase(links_, link);
}

void TDataSource::TellChanged() {
    const auto links = links_;
    for (TMasterDataLinkTarget* link : links) link->MasterChanged(*this);
}

void TDataSource::TellDisabled() {
    const auto links = links_;
    for (TMasterDataLinkTarget* link : links) link->MasterDisabled(*this);
}

void TDataSource::DataSetEvent(TDataSet&, TDataEvent event, const TField*) {
    if (!enabled_) return;
    switch (event) {
    case deDataSetChange:
    case deDataSetScroll:
    case deRecordChange:
        if (LinkActive()) TellChanged();
        break;
    case deActiveChange:
        if (LinkActive())
            TellChanged();
        else
            TellDisabled();
        break;
    case deFieldChange:
    case deUpdateState:
        // A field typed into the master, or the master entering or leaving edit: the detail follows
        // when the record is posted (a data-set change) or the master moves.
        break;
    }
}

void TDataSource::DataSetDestroyed(TDataSet& dataSet) {
    if (dataSet_ != &dataSet) return;
    dataSet_ = nullptr;
    TellDisabled();
}

} // namespace rudavi
