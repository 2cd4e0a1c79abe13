// FunctionKeyHost: what the function-key form needs of the main window - whether the link to the
// exchange is on line, and for each console function of the table (console/FunctionKeys.h) the caption
// of its menu item and whether that item is offered now (visible and enabled). The main window
// provides it; tests give their own. User-interface thread.
#pragma once

#include <QString>

namespace rudavi {

class FunctionKeyHost {
public:
    virtual ~FunctionKeyHost() = default;
    virtual bool LinkOnLine() const = 0;
    // `function` is 0-based, an index into function_keys::kFunctionItems. The caption keeps its "&".
    virtual QString FunctionCaption(int function) const = 0;
    virtual bool FunctionAvailable(int function) const = 0;
};

} // namespace rudavi
