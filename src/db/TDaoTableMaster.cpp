// TDaoTable: the master/detail link. A detail table names a data source (MasterSource) and pairs of
// fields (MasterFields); it then holds only the rows whose detail fields equal the master's current
// row, is read again whenever the master moves, takes the master's values into same-named parameters of
// its query text, and starts a new record with the master's values.
#include "db/TDaoTable.h"

#include "db/DaoKeySql.h"
#include "db/EDatabaseError.h"

namespace rudavi {

void TDaoTable::SetMasterSource(TDataSource* source) {
    if (source == masterSource_) return;
    if (source && source->IsLinkedTo(*this))
        throw EDatabaseError(QStringLiteral("Circular links not allowed!"), 65475);
    if (masterSource_) masterSource_->RemoveLink(this);
    masterSource_ = source;
    if (!source) masterFields_.clear();
    if (masterSource_) masterSource_->AddLink(this);
    if (Active()) RefreshFromMaster();
}

void TDaoTable::SetMasterFields(const QStringList& lines) {
    masterFields_ = lines;
    if (Active()) RefreshFromMaster();
}

void TDaoTable::RefreshFromMaster() {
    CheckBrowseMode();
    Reopen();
    First();
}

bool TDaoTable::MasterLinkWorks() const {
    return masterSource_ && masterSource_->LinkActive() &&
           !ParseMasterFields(masterFields_).DetailNames.isEmpty();
}

DaoKeyCondition TDaoTable::MasterCondition() const {
    if (!MasterLinkWorks()) return {};
    const DaoMasterFieldPairs pairs = ParseMasterFields(masterFields_);
    const TDataSet& master = *masterSource_->DataSet();
    std::vector<DaoMasterValue> values;
    for (const QString& name : pairs.MasterNames) {
        const TField& field = master.FieldByName(name);
        values.push_back({DaoKeyField{field.FieldName, field.DataType, field.IsGuid()}, field.Value()});
    }
    return MasterDetailCondition(pairs.DetailNames, values, UseBrackets);
}

QString TDaoTable::MasterKeyExpression() const {
    return MasterCondition().Text();
}

QString TDaoTable::CombinedFilter() const {
    return CombinedFilterText(filtered_, filter_, MasterKeyExpression());
}

void TDaoTable::OpenMasterWhenClosed() {
    if (!masterSource_ || !masterSource_->DataSet() || masterSource_->DataSet()->Active() ||
        !MasterAutoActivate)
        return;
    if (auto* master = dynamic_cast<TDaoTable*>(masterSource_->DataSet())) master->Open();
}

void TDaoTable::CopyMasterValuesToParams() {
    if (!masterSource_ || !paramCheck_ || Params.Count() == 0) return;
    const TDataSet* master = masterSource_->DataSet();
    if (!master || !master->Active() || master->State() == dsSetKey) return;
    for (int i = 0; i < master->FieldCount(); ++i) {
        const TField& field = master->Fields(i);
        TParam* param = Params.FindParam(field.FieldName);
        if (!param) continue;
        const TFieldType type = param->DataType;
        param->SetValue(field.Value());
        param->DataType = type != ftUnknown ? type : field.DataType;
    }
}

void TDaoTable::CopyMasterValuesToNewRecord() {
    if (!MasterLinkWorks()) return;
    const DaoMasterFieldPairs pairs = ParseMasterFields(masterFields_);
    const TDataSet& master = *masterSource_->DataSet();
    for (qsizetype i = 0; i < pairs.DetailNames.size() && i < pairs.MasterNames.size(); ++i)
        FieldByName(pairs.DetailNames[i]).SetValue(master.FieldByName(pairs.MasterNames[i]).Value());
}

void TDaoTable::RefreshMasterDetail() {
    CheckActive();
    CheckBrowseMode();
    Reopen();
}

void TDaoTable::MasterChanged(TDataSource& source) {
    if (&source != masterSource_ || !Active() || destroying_) return;
    CheckBrowseMode();
    if (ParseMasterFields(masterFields_).DetailNames.isEmpty()) return;
    if (!sql_.join(QString()).trimmed().isEmpty()) CopyMasterValuesToParams();
    // A master being edited is followed once its record is posted or it moves.
    const TDataSetState masterState = source.State();
    if (!source.LinkActive() || masterState == dsEdit || masterState == dsInsert) return;
    RefreshMasterDetail();
    First();
}

void TDaoTable::MasterDisabled(TDataSource& source) {
    // The detail keeps the rows it holds until the master is back.
    if (&source != masterSource_ || !Active() || destroying_) return;
    CheckBrowseMode();
}

void TDaoTable::MasterSourceDestroyed(TDataSource& source) {
    if (&source != masterSource_) return;
    masterSource_ = nullptr;
}

} // namespace rudavi
