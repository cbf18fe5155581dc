#pragma once

class SqliteDb;

// The demo data a fresh data file starts with (README.md, "Demo accounts", lists it).
class PlatformSeed {
public:
    static void seed(SqliteDb& db);
    // Demo meetings sit on fixed days around "today"; every start moves them along, so the
    // list keeps showing yesterday, today and the coming days however old the file is.
    static void moveDemoMeetingsToToday(SqliteDb& db);
    static const char* demoPassword();
};
