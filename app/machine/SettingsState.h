#pragma once

#include <string>
#include <utility>

// What a settings load leaves behind beyond the values of the pages.
struct TSettingsState {
  // The settings password, held only in its stored form.
  std::string PasswordHash;
  // Start-up found a "kx.ini" it could not read: "Speicher" must not
  // overwrite it with the values of the pages until a load succeeded.
  bool SettingsFileUnreadable = false;

  void TakePasswordHash(std::string stored) { PasswordHash = std::move(stored); }
  void NoteFileUnreadable() { SettingsFileUnreadable = true; }
  // The pages now hold what the file holds.
  void NoteFileRead() { SettingsFileUnreadable = false; }
};
