// The ODBC connection's commit mode and transaction end, called on its handle.
#include "platform/ado/odbc_transaction.h"

#include "platform/ado/odbc_parameters.h"

#include <sql.h>
#include <sqlext.h>

namespace ado
{

namespace
{

// Asks the driver for its commit mode, changes it or ends the transaction. The two calls that
// report a failure end here, right after the driver's call, while its diagnostics still stand.
bool failed(void* connection, EngineFailure& failure)
{
    failure = odbcDiagnostics(connection, true);
    if (failure.message.isEmpty())
        failure.message = QStringLiteral("The driver failed the transaction call.");
    if (failure.sqlState.isEmpty())
        failure.sqlState = QStringLiteral("HY000");
    return false;
}

} // namespace

std::optional<bool> odbcManualCommit(void* connection)
{
    // Wide enough for whatever the driver writes; the start value clears the upper half in case 32
    // bits are filled in.
    SQLULEN mode = SQL_AUTOCOMMIT_ON;
    if (!connection ||
        !SQL_SUCCEEDED(SQLGetConnectAttr(connection, SQL_ATTR_AUTOCOMMIT, &mode, 0, nullptr)))
        return std::nullopt;
    return mode == SQL_AUTOCOMMIT_OFF;
}

bool odbcSetManualCommit(void* connection, bool manual, EngineFailure& failure)
{
    // The mode itself travels in the pointer argument, hence the cast below.
    const SQLULEN mode = manual ? SQL_AUTOCOMMIT_OFF : SQL_AUTOCOMMIT_ON;
    if (connection &&
        SQL_SUCCEEDED(SQLSetConnectAttr(connection, SQL_ATTR_AUTOCOMMIT,
                                        reinterpret_cast<SQLPOINTER>(mode), SQL_IS_UINTEGER)))
        return true;
    return failed(connection, failure);
}

bool odbcEndTransaction(void* connection, bool commit, EngineFailure& failure)
{
    if (connection &&
        SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, connection, commit ? SQL_COMMIT : SQL_ROLLBACK)))
        return true;
    return failed(connection, failure);
}

} // namespace ado
