#pragma once

#include "Database.h"

// The store's tables, functions and roles, made or brought up to date in steps: each step in one
// transaction of its own, numbered, and taken only once, so that running it again changes
// nothing and two administrators running it at once do not collide.
namespace Schema {

// The step the program's own tables are at.
int Latest();

// What Setup found and did.
struct TSetUp
{
    int Before = 0; // the step the store was at; 0 for a new one
    int Now = 0;
};

// Makes the roles (tirvane_owner, tirvane_station, tirvane_psychologist: groups that log in as
// nobody; the administrator grants them to the accounts and sets those accounts' passwords), then
// takes every step not yet taken. The connection's account needs CREATEROLE and the right to
// create a schema in the database, as its owner or a superuser has.
TOutcome<TSetUp> Setup(TDatabase &database);

// The step the store is at: 0 for a database where it was never set up.
TOutcome<int> Version(TDatabase &database);

} // namespace Schema
