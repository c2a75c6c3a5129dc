#pragma once

#include "common/exception_handling/base_exception.h"

namespace sonorell {

// Every failure of the database layer; the subclasses name the ones callers tell apart.
class DbException : public SRException {
    SR_EXCEPTION_TYPE(DbException, SRException)
public:
    explicit DbException(QString message)
        : SRException(std::move(message))
    {
    }
};

// The file could not be decrypted: a wrong or missing key, or not a database at all.
class DbKeyException : public DbException {
    SR_EXCEPTION_TYPE(DbKeyException, DbException)
public:
    using DbException::DbException;
};

// The file's pages are not what the database wrote: the file was cut short or overwritten.
class DbCorruptException : public DbException {
    SR_EXCEPTION_TYPE(DbCorruptException, DbException)
public:
    using DbException::DbException;
};

// The file could not be used for a reason that is not its own: another program holds it, it, a
// file beside it or its folder cannot be written, a folder stands where one of its files should be,
// the disk is full, or reading or writing it failed. Nothing was moved or deleted for it.
class DbAccessException : public DbException {
    SR_EXCEPTION_TYPE(DbAccessException, DbException)
public:
    enum class Reason { inUse, readOnly, folderReadOnly, folderInTheWay, diskFull, io };

    // Why, and what refuses: the file (the database file or one beside it) or the folder; empty
    // where nothing shows.
    struct Refusal {
        Reason reason = Reason::io;
        QString file;
    };

    DbAccessException(Reason reason, QString message)
        : DbAccessException(Refusal { reason, QString() }, std::move(message))
    {
    }
    DbAccessException(Refusal refusal, QString message)
        : DbException(std::move(message))
        , m_refusal(std::move(refusal))
    {
    }
    Reason reason() const { return m_refusal.reason; }
    const QString& refusedFile() const { return m_refusal.file; }

private:
    Refusal m_refusal;
};

// The file was written by a newer schema version; it is left exactly as it is.
class DbNewerVersionException : public DbException {
    SR_EXCEPTION_TYPE(DbNewerVersionException, DbException)
public:
    using DbException::DbException;
};

// The stored layout differs from the declared one at the same schema version.
class DbMigrationRequiredException : public DbException {
    SR_EXCEPTION_TYPE(DbMigrationRequiredException, DbException)
public:
    using DbException::DbException;
};

// An add of an object whose primary key is already stored.
class DbDuplicateKeyException : public DbException {
    SR_EXCEPTION_TYPE(DbDuplicateKeyException, DbException)
public:
    using DbException::DbException;
};

// An object that does not match its type's declaration.
class DbSchemaException : public DbException {
    SR_EXCEPTION_TYPE(DbSchemaException, DbException)
public:
    using DbException::DbException;
};

} // namespace sonorell
