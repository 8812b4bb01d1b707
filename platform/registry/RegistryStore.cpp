#include "platform/registry/RegistryStore.h"

#include "platform/registry/KeyPath.h"
#include "platform/registry/Statement.h"
#include "platform/registry/WriteTransaction.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace registry {
namespace {

using Kind = RegistryError::Kind;

// The schema below sets user_version to this number.
constexpr std::int64_t schemaVersion = 1;
constexpr int busyTimeoutMs = 5000;
constexpr auto lockPollInterval = std::chrono::milliseconds(1);
// The smallest page an SQLite file can have; anything shorter with content is not a database.
constexpr std::uintmax_t minimumDatabaseSize = 512;
constexpr std::string_view sqliteMagic{"SQLite format 3\0", 16};

// Opening checks the whole file with quick_check: a registry is small, so this costs
// milliseconds and catches a damaged file before anything is written to it.
// Values keep their bytes in BLOBs and their integers as INTEGER; rowid order is first-write order.
// Key paths and names are stored folded for matching and as written for listing.
constexpr std::string_view schema = R"sql(
CREATE TABLE keys(
    path   BLOB PRIMARY KEY,
    parent BLOB NOT NULL,
    name   BLOB NOT NULL);
CREATE INDEX keys_by_parent ON keys(parent);
CREATE TABLE entries(
    key    BLOB NOT NULL,
    folded BLOB NOT NULL,
    name   BLOB NOT NULL,
    data   NOT NULL CHECK (typeof(data) IN ('blob', 'integer')),
    UNIQUE (key, folded));
PRAGMA user_version = 1;
)sql";

std::string errnoText(int error) { return std::system_category().message(error); }

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    throw RegistryError(Kind::CannotOpen, {}, "no home folder to keep the registry store in");
}

// The range of folded paths strictly below `folded`: ["folded\", "folded]"). A backslash is 0x5C
// and ']' is 0x5D, so byte-wise comparison puts every descendant, and nothing else, in between.
std::pair<std::string, std::string> descendantRange(const std::string& folded) {
    return {folded + '\\', folded + ']'};
}

// Waits for another connection's lock. SQLite's own timeout handler sleeps up to 100 ms between
// attempts, and a process that writes continuously frees the lock only for microseconds between
// its transactions, so it could keep a second writer out for the whole timeout. Polling every
// millisecond catches those gaps. Each attempt sleeps at least the interval, so the wait ends
// after at least busyTimeoutMs.
int waitForLock(void*, int attempts) {
    if (attempts >= busyTimeoutMs / lockPollInterval.count())
        return 0;
    std::this_thread::sleep_for(lockPollInterval);
    return 1;
}

}  // namespace

void RegistryStore::Closer::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }

std::filesystem::path RegistryStore::defaultPath() {
    if (const char* file = std::getenv("VELMO_REGISTRY"); file != nullptr && *file != '\0')
        return file;
    const char* data = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    if (data != nullptr && *data != '\0' && std::filesystem::path(data).is_absolute())
        base = data;
    else
        base = homeFolder() / ".local" / "share";
    return base / "velmo" / "registry.sqlite3";
}

RegistryStore::RegistryStore(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty())
        throw RegistryError(Kind::CannotOpen, file_, "no file name given");
    checkExistingFile();
    openDatabase();
    configure();
}

RegistryStore::~RegistryStore() = default;
RegistryStore::RegistryStore(RegistryStore&&) noexcept = default;
RegistryStore& RegistryStore::operator=(RegistryStore&&) noexcept = default;

// SQLite takes a short non-database file for an empty one and would write over it, so anything
// that is not plainly an SQLite file is refused before SQLite sees it. A missing file gets its
// folders here.
void RegistryStore::checkExistingFile() const {
    std::error_code error;
    const auto status = std::filesystem::status(file_, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        const auto folder = file_.parent_path();
        if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error)
            throw RegistryError(Kind::CannotOpen, file_,
                                "cannot create its folder \"" + folder.string() + "\": " + error.message());
        return;
    }
    if (error)
        throw RegistryError(Kind::CannotOpen, file_, "cannot be examined: " + error.message());
    if (status.type() != std::filesystem::file_type::regular)
        throw RegistryError(Kind::CannotOpen, file_, "is not a regular file");

    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw RegistryError(Kind::CannotOpen, file_, "cannot be read: " + errnoText(errno));
    std::array<char, sqliteMagic.size()> header{};
    const ssize_t got = ::pread(fd, header.data(), header.size(), 0);
    const int readError = errno;
    ::close(fd);
    if (got < 0)
        throw RegistryError(Kind::CannotOpen, file_, "cannot be read: " + errnoText(readError));
    if (got == 0)
        return;  // an empty file is an empty store
    const auto size = std::filesystem::file_size(file_, error);
    if (error)
        throw RegistryError(Kind::CannotOpen, file_, "cannot be examined: " + error.message());
    if (static_cast<std::size_t>(got) != header.size() || size < minimumDatabaseSize ||
        std::string_view(header.data(), header.size()) != sqliteMagic)
        throw RegistryError(Kind::Damaged, file_, "is damaged: not an SQLite database");
}

// Writing needs the file and, for the write-ahead log and its index beside it, the folder. A
// missing file will be created (and fails then if it cannot be).
bool RegistryStore::canWrite() const {
    if (::access(file_.c_str(), F_OK) != 0)
        return true;
    const auto folder = file_.parent_path().empty() ? std::filesystem::path(".") : file_.parent_path();
    const auto besideWritable = [&](const char* suffix) {
        return ::access((file_.string() + suffix).c_str(), W_OK) == 0;
    };
    // A shared store may live in a folder its users cannot write, with its log files made for them.
    return ::access(file_.c_str(), W_OK) == 0 &&
           (::access(folder.c_str(), W_OK) == 0 || (besideWritable("-wal") && besideWritable("-shm")));
}

void RegistryStore::openDatabase() {
    // SQLite reads a name starting with "file:" as a URI whose options could, for instance, keep
    // the store in memory; an absolute path is always taken as a plain file name.
    std::error_code error;
    const auto absolute = std::filesystem::absolute(file_, error);
    if (error)
        throw RegistryError(Kind::CannotOpen, file_, "has no absolute path: " + error.message());
    if (!canWrite()) {
        openReadOnly(absolute);
        return;
    }
    openWith(absolute.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

// Read-only through a URI built here, its path escaped, so that nothing in the name is taken for an
// option. Without write access to the folder SQLite cannot make the index of a write-ahead log, and
// a plain read-only open then fails every read; nothing can change a file that nobody here may
// write but its owner, so it is read as immutable when the plain read-only open cannot read.
void RegistryStore::openReadOnly(const std::filesystem::path& absolute) {
    readOnly_ = true;
    std::string uri = "file:";
    for (const char c : absolute.string()) {
        if (c == '?' || c == '#' || c == '%') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    openWith(uri + "?mode=ro", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    try {
        schemaState();
    } catch (const RegistryError&) {
        openWith(uri + "?mode=ro&immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    }
}

void RegistryStore::openWith(const std::string& name, int flags) {
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    db_.reset(db);
    if (code != SQLITE_OK)
        throwSqliteError(db, code, file_, "opening", Kind::CannotOpen);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, &waitForLock, nullptr);
}

void RegistryStore::requireWritable() const {
    if (readOnly_)
        throw RegistryError(Kind::ReadOnly, file_, "is read-only");
}

// Each check runs to completion before the next one, so that no statement keeps a read
// transaction open when the journal mode is switched.
void RegistryStore::configure() {
    // The first read of the file tells whether it is a database at all.
    const SchemaState state = schemaState();
    checkIntegrity();
    checkSchema(state);
    if (readOnly_ || sqlite3_db_readonly(db_.get(), "main") == 1) {
        readOnly_ = true;
        if (state.version == 0)
            throw RegistryError(Kind::ReadOnly, file_, "is read-only and has no registry in it yet");
        return;
    }
    useWriteAheadLog();
    if (state.version == 0)
        createSchema();
}

// One statement, so that both figures come from the same snapshot: another process may be
// creating the tables right now.
RegistryStore::SchemaState RegistryStore::schemaState() const {
    Statement select(db_.get(), file_,
                     "SELECT (SELECT user_version FROM pragma_user_version), (SELECT count(*) FROM sqlite_master)",
                     Kind::ReadFailed);
    SchemaState state;
    if (select.step())
        state = {select.integer(0), select.integer(1)};
    select.run();
    return state;
}

void RegistryStore::checkSchema(const SchemaState& state) const {
    if (state.version > schemaVersion)
        throw RegistryError(Kind::UnsupportedVersion, file_,
                            "was written by a newer version (schema " + std::to_string(state.version) + ")");
    if (state.version == 0 && state.tables > 0)
        throw RegistryError(Kind::Damaged, file_, "is an SQLite database but not a registry store");
}

void RegistryStore::checkIntegrity() const {
    Statement check(db_.get(), file_, "PRAGMA quick_check", Kind::ReadFailed);
    if (!check.step())
        return;
    const std::string verdict = check.blob(0);
    if (verdict != "ok")
        throw RegistryError(Kind::Damaged, file_, "is damaged: " + verdict);
    check.run();
}

// Switching a new file to write-ahead logging needs the file to itself, and SQLite reports a
// second process that opens the same new file at that moment as busy without waiting for it.
// So the switch is retried for as long as the busy timeout would have waited.
void RegistryStore::useWriteAheadLog() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs);
    std::string mode;
    const auto keepMode = [](void* out, int columns, char** values, char**) {
        if (columns > 0 && values[0] != nullptr)
            *static_cast<std::string*>(out) = values[0];
        return 0;
    };
    int code = SQLITE_OK;
    while (true) {
        code = sqlite3_exec(db_.get(), "PRAGMA journal_mode = WAL", keepMode, &mode, nullptr);
        const bool busy = (code & 0xff) == SQLITE_BUSY;
        if (!busy || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (code != SQLITE_OK)
        throwSqliteError(db_.get(), code, file_, "switching to write-ahead logging", Kind::CannotOpen);
    if (mode != "wal")
        throw RegistryError(Kind::CannotOpen, file_,
                            "cannot use write-ahead logging (can its folder be written?)");
    Statement(db_.get(), file_, "PRAGMA synchronous = FULL", Kind::WriteFailed).run();
}

// Two processes may open a new file at once: the second one waits for the write lock and then
// finds the schema in place.
void RegistryStore::createSchema() {
    WriteTransaction transaction(db_.get(), file_);
    const SchemaState state = schemaState();
    checkSchema(state);
    if (state.version != 0)
        return;
    char* message = nullptr;
    const int code = sqlite3_exec(db_.get(), std::string(schema).c_str(), nullptr, nullptr, &message);
    const std::string detail = message != nullptr ? message : "";
    sqlite3_free(message);
    if (code != SQLITE_OK)
        throwSqliteError(db_.get(), code, file_, "creating the tables (" + detail + ")", Kind::WriteFailed);
    transaction.commit();
}

void RegistryStore::ensureKey(const KeyPath& path) {
    for (std::size_t depth = 2; depth <= path.depth(); ++depth) {
        Statement insert(db_.get(), file_,
                         "INSERT OR IGNORE INTO keys(path, parent, name) VALUES (?1, ?2, ?3)",
                         Kind::WriteFailed);
        insert.bind(1, path.foldedPrefix(depth))
            .bind(2, path.foldedPrefix(depth - 1))
            .bind(3, path.component(depth - 1))
            .run();
    }
}

std::optional<Value> RegistryStore::value(std::string_view key, std::string_view name) const {
    const KeyPath path = KeyPath::parse(key);
    KeyPath::checkValueName(name);
    Statement select(db_.get(), file_, "SELECT data FROM entries WHERE key = ?1 AND folded = ?2",
                     Kind::ReadFailed);
    select.bind(1, path.folded()).bind(2, KeyPath::fold(name));
    // Built in place: moving a variant into the optional trips GCC's uninitialised-use warning
    // under the sanitizers.
    std::optional<Value> result;
    if (!select.step())
        return result;
    if (!select.isInteger(0)) {
        result.emplace(std::in_place_type<std::string>, select.blob(0));
        return result;
    }
    const std::int64_t number = select.integer(0);
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
        throw RegistryError(Kind::Damaged, file_, "is damaged: value \"" + KeyPath::excerpt(name) + "\" of \"" +
                                                      KeyPath::excerpt(key) + "\" is out of range");
    result.emplace(std::in_place_type<std::int32_t>, static_cast<std::int32_t>(number));
    return result;
}

void RegistryStore::setValue(std::string_view key, std::string_view name, const Value& v) {
    const KeyPath path = KeyPath::parse(key);
    KeyPath::checkValueName(name);
    requireWritable();
    WriteTransaction transaction(db_.get(), file_);
    ensureKey(path);
    // An upsert keeps the row, and with it the name's position and its first-written spelling.
    Statement upsert(db_.get(), file_,
                     "INSERT INTO entries(key, folded, name, data) VALUES (?1, ?2, ?3, ?4) "
                     "ON CONFLICT (key, folded) DO UPDATE SET data = excluded.data",
                     Kind::WriteFailed);
    upsert.bind(1, path.folded()).bind(2, KeyPath::fold(name)).bind(3, name);
    if (const auto* text = std::get_if<std::string>(&v))
        upsert.bind(4, std::string_view(*text));
    else
        upsert.bind(4, static_cast<std::int64_t>(std::get<std::int32_t>(v)));
    upsert.run();
    transaction.commit();
}

bool RegistryStore::keyExists(std::string_view key) const {
    const KeyPath path = KeyPath::parse(key);
    if (path.isRoot())
        return true;
    Statement select(db_.get(), file_, "SELECT 1 FROM keys WHERE path = ?1", Kind::ReadFailed);
    select.bind(1, path.folded());
    return select.step();
}

void RegistryStore::createKey(std::string_view key) {
    const KeyPath path = KeyPath::parse(key);
    if (path.isRoot())
        return;
    requireWritable();
    WriteTransaction transaction(db_.get(), file_);
    ensureKey(path);
    transaction.commit();
}

std::vector<std::string> RegistryStore::valueNames(std::string_view key) const {
    const KeyPath path = KeyPath::parse(key);
    Statement select(db_.get(), file_, "SELECT name FROM entries WHERE key = ?1 ORDER BY rowid",
                     Kind::ReadFailed);
    select.bind(1, path.folded());
    std::vector<std::string> names;
    while (select.step())
        names.push_back(select.blob(0));
    return names;
}

std::vector<std::string> RegistryStore::subKeys(std::string_view key) const {
    const KeyPath path = KeyPath::parse(key);
    Statement select(db_.get(), file_, "SELECT name FROM keys WHERE parent = ?1 ORDER BY rowid",
                     Kind::ReadFailed);
    select.bind(1, path.folded());
    std::vector<std::string> names;
    while (select.step())
        names.push_back(select.blob(0));
    return names;
}

bool RegistryStore::deleteValue(std::string_view key, std::string_view name) {
    const KeyPath path = KeyPath::parse(key);
    KeyPath::checkValueName(name);
    requireWritable();
    WriteTransaction transaction(db_.get(), file_);
    Statement erase(db_.get(), file_, "DELETE FROM entries WHERE key = ?1 AND folded = ?2", Kind::WriteFailed);
    erase.bind(1, path.folded()).bind(2, KeyPath::fold(name)).run();
    const bool deleted = erase.changes() > 0;
    transaction.commit();
    return deleted;
}

bool RegistryStore::deleteKey(std::string_view key) {
    const KeyPath path = KeyPath::parse(key);
    if (path.isRoot())
        throw std::invalid_argument("registry root \"" + path.name() + "\" cannot be deleted");
    requireWritable();
    const std::string folded = path.folded();
    const auto [first, last] = descendantRange(folded);
    WriteTransaction transaction(db_.get(), file_);
    Statement keys(db_.get(), file_, "DELETE FROM keys WHERE path = ?1 OR (path >= ?2 AND path < ?3)",
                   Kind::WriteFailed);
    keys.bind(1, folded).bind(2, first).bind(3, last).run();
    const bool deleted = keys.changes() > 0;
    Statement entries(db_.get(), file_, "DELETE FROM entries WHERE key = ?1 OR (key >= ?2 AND key < ?3)",
                      Kind::WriteFailed);
    entries.bind(1, folded).bind(2, first).bind(3, last).run();
    transaction.commit();
    return deleted;
}

}  // namespace registry
