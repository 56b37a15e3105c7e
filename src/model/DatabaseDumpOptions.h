#pragma once

// What a dump contains; the defaults are what the dump sheet opens with.
struct DatabaseDumpOptions {
    bool includeCreateStatements = true;
    bool includeData = true;
    // Views count only together with the CREATE statements.
    bool includeViews = true;
    bool includeRoutines = true;
    bool includeTriggers = true;
    bool includeEvents = false;
    // The dump begins by creating and selecting the database.
    bool includeCreateDatabase = false;
};
