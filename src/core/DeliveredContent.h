#pragma once

namespace helvant {

class Database;

// What a new database starts with: the settings record, the per-bed records, the dealer
// contact, the passes group, the control sum "0", the anonymous client and today's journal.
namespace DeliveredContent {

void write(Database& db);

} // namespace DeliveredContent

} // namespace helvant
