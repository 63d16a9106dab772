#pragma once

#include <functional>
#include <string>
#include <vector>

// An ordered list of UTF-8 strings. Text joins the lines with "\n" (a
// trailing line break after the last line); setting it splits at "\n",
// "\r\n" or "\r". Indexes out of range throw the layer's index error.
class TStringList {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> lines) : lines_(lines) {}

  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& Strings(int index) const;
  void SetStrings(int index, const std::string& value);
  const std::string& operator[](int index) const { return Strings(index); }

  int Add(const std::string& line);
  void Insert(int index, const std::string& line);
  void Delete(int index);
  void Clear();
  void Assign(const TStringList& other);
  int IndexOf(const std::string& line) const;  // -1 when absent

  std::string Text() const;
  void SetText(const std::string& text);

  void LoadFromFile(const std::string& fileName);  // throws when unreadable
  void SaveToFile(const std::string& fileName) const;  // throws when unwritable

  // Several changes as one: OnChange fires once, at the outer EndUpdate.
  void BeginUpdate() { ++updateDepth_; }
  void EndUpdate();

  const std::vector<std::string>& Lines() const { return lines_; }
  bool operator==(const TStringList& other) const { return lines_ == other.lines_; }

  // Fired after every change (the owning control repaints).
  std::function<void()> OnChange;

 private:
  void Changed();
  void CheckIndex(int index, int limit) const;

  std::vector<std::string> lines_;
  int updateDepth_ = 0;
  bool changedInUpdate_ = false;
};
