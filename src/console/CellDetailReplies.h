// CellDetailReplies: the cell detail popup as the operator console reaches it - the exchange's reply
// (command 30) to the popup's request. Called from inside the byte-receive path: the popup only sets its
// text and shows itself, it opens no box. User-interface thread.
#pragma once

#include <QByteArray>

namespace rudavi {

class CellDetailReplies {
public:
    virtual ~CellDetailReplies() = default;
    virtual void OnCellDetails(const QByteArray& data) = 0;
};

} // namespace rudavi
