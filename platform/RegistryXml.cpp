/*
 * Converts a registry key tree to an XML text and back. Writing walks the tree recursively and
 * puts each name and each string value either as escaped text or, when XmlCanCarry rejects it, as
 * uppercase hexadecimal in a -hex attribute. Reading runs in two stages: TXmlReader parses the
 * whole text into a TElement tree with its entities already decoded, and ReadKey then maps key and
 * value elements onto nodes. Every format error on the reading side goes through Malformed and so
 * reaches the caller as an ERegistryException.
 */
#include "platform/RegistryXml.h"

#include <charconv>
#include <map>
#include <vector>

namespace {

// --- Writing ----------------------------------------------------------------

// True for text that XML 1.0 can carry: valid UTF-8 without control bytes
// other than tab, line feed and carriage return, and without U+FFFE, U+FFFF.
bool XmlCanCarry(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Bytes below 0x80 are single ASCII characters, and the only controls allowed among them are
    // the three XML whitespace ones.
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    // The lead byte gives the sequence length and its payload bits. A stray continuation byte
    // (10xxxxxx) or a lead byte above 0xF7 falls to the final else and is rejected.
    if ((c & 0xE0) == 0xC0) {
      length = 2;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      code = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is rejected before its follow bytes are read.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto follow = static_cast<unsigned char>(text[i + k]);
      if ((follow & 0xC0) != 0x80) return false;
      code = (code << 6) | (follow & 0x3F);
    }
    // Indexed by length, this is the smallest code each length may encode, so overlong forms are
    // rejected. C3 A9 decodes to 0xE9, which is at least 0x80, so it passes as é; C0 80 decodes to
    // 0 and fails. Surrogates and codes above U+10FFFF are rejected as well.
    const std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < shortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
        code == 0xFFFF)
      return false;
    i += length;
  }
  return true;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      // Tab, line feed and carriage return are written as character references so that they come
      // back unchanged from attribute values and text, where an XML reader would otherwise
      // normalize them. Unescaped turns them back into the bytes.
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return out;
}

// Two uppercase digits per byte, high nibble first, so byte 0x1F becomes "1F"; FromHex reverses
// it.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::string NameAttribute(const std::string& name) {
  // A name that XML can carry goes into name, escaped; any other name, such as one holding a byte
  // 0x01, goes into name-hex.
  return XmlCanCarry(name) ? " name=\"" + Escaped(name) + "\"" : " name-hex=\"" + Hex(name) + "\"";
}

// Each key is indented two spaces per depth level, and its values come before its subkeys. A value
// whose data XML cannot carry becomes an empty element with data-hex instead of text.
void WriteKey(const TRegistryKeyNode& key, int depth, std::string& out) {
  const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  out += indent + "<key" + NameAttribute(key.Name) + ">\n";
  for (const auto& [name, data] : key.Values) {
    out += indent + "  <value" + NameAttribute(name) + " type=\"string\"";
    if (XmlCanCarry(data)) {
      out += ">" + Escaped(data) + "</value>\n";
    } else {
      out += " data-hex=\"" + Hex(data) + "\"/>\n";
    }
  }
  for (const auto& sub : key.SubKeys) WriteKey(*sub, depth + 1, out);
  out += indent + "</key>\n";
}

// --- Reading ----------------------------------------------------------------

struct TElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<TElement> children;
  // Gathers all character data between the children, decoded and with its whitespace kept; ReadKey
  // reads it for value elements only.
  std::string text;
};

// Marked noreturn, so callers such as NameOf need no return statement after it.
[[noreturn]] void Malformed(const std::string& why) { throw ERegistryException("The registry file is damaged: " + why); }

// Standard UTF-8 encoding of one code point, so 0xE9 gives C3 A9. Unescaped has already limited
// the code to at most 0x10FFFF.
void AppendUtf8(std::uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    // The entity runs from the '&' to the next ';'. Setting i to that ';' lets the loop increment
    // step past it.
    const std::size_t end = text.find(';', i);
    if (end == std::string::npos) Malformed("an entity has no end");
    const std::string entity = text.substr(i + 1, end - i - 1);
    if (entity == "amp") out += '&';
    else if (entity == "lt") out += '<';
    else if (entity == "gt") out += '>';
    else if (entity == "quot") out += '"';
    else if (entity == "apos") out += '\'';
    else if (entity.size() > 1 && entity[0] == '#') {
      // Numeric references are hexadecimal after "#x" and decimal after "#", so "&#x41;" and
      // "&#65;" both give 'A'. The digits must be non-empty, must be consumed whole by from_chars
      // and must give at most 0x10FFFF.
      const bool hex = entity[1] == 'x';
      const std::string digits = entity.substr(hex ? 2 : 1);
      std::uint32_t code = 0;
      const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size() || code > 0x10FFFF)
        Malformed("a character reference is invalid");
      AppendUtf8(code, out);
    } else {
      Malformed("unknown entity &" + entity + ";");
    }
    i = end;
  }
  return out;
}

std::string FromHex(const std::string& hex) {
  // Each byte needs exactly two digits. from_chars accepts either letter case, and a pair it
  // cannot read whole is rejected.
  if (hex.size() % 2 != 0) Malformed("odd hexadecimal text");
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    const auto result = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    if (result.ec != std::errc() || result.ptr != hex.data() + i + 2) Malformed("invalid hexadecimal text");
    out += static_cast<char>(value);
  }
  return out;
}

// A small recursive-descent parser over a borrowed string. pos_ is the one cursor that every
// helper advances, and xml_ is a reference, so the text must outlive the reader.
class TXmlReader {
 public:
  explicit TXmlReader(const std::string& xml) : xml_(xml) {}

  // Declarations, comments and blanks may come before and after the single root element; anything
  // else left over is an error.
  TElement ReadDocument() {
    SkipMisc();
    TElement root = ReadElement();
    SkipMisc();
    if (pos_ != xml_.size()) Malformed("text after the document");
    return root;
  }

 private:
  void SkipBlanks() {
    while (pos_ < xml_.size() && (xml_[pos_] == ' ' || xml_[pos_] == '\t' || xml_[pos_] == '\n' || xml_[pos_] == '\r'))
      ++pos_;
  }
  bool StartsWith(const char* text) const { return xml_.compare(pos_, std::char_traits<char>::length(text), text) == 0; }
  void SkipPast(const char* end) {
    const std::size_t at = xml_.find(end, pos_);
    if (at == std::string::npos) Malformed("unterminated markup");
    pos_ = at + std::char_traits<char>::length(end);
  }
  // Declarations, comments and blanks between elements.
  void SkipMisc() {
    for (;;) {
      SkipBlanks();
      if (StartsWith("<?")) SkipPast("?>");
      else if (StartsWith("<!--")) SkipPast("-->");
      else return;
    }
  }
  // A name ends at a blank, '>', '/' or '=', so tag names, attribute names and end-tag names are
  // all read with it.
  std::string ReadName() {
    const std::size_t start = pos_;
    while (pos_ < xml_.size() && xml_[pos_] != ' ' && xml_[pos_] != '>' && xml_[pos_] != '/' && xml_[pos_] != '=' &&
           xml_[pos_] != '\t' && xml_[pos_] != '\n' && xml_[pos_] != '\r')
      ++pos_;
    if (pos_ == start) Malformed("a name is missing");
    return xml_.substr(start, pos_ - start);
  }
  void Expect(char c) {
    if (pos_ >= xml_.size() || xml_[pos_] != c) Malformed(std::string("expected '") + c + "'");
    ++pos_;
  }
  TElement ReadElement() {
    Expect('<');
    TElement element;
    element.name = ReadName();
    // Attribute loop; a repeated attribute name overwrites the earlier value in the map.
    for (;;) {
      SkipBlanks();
      if (StartsWith("/>")) {
        pos_ += 2;
        return element;
      }
      if (StartsWith(">")) {
        ++pos_;
        break;
      }
      const std::string attribute = ReadName();
      SkipBlanks();
      Expect('=');
      SkipBlanks();
      if (pos_ >= xml_.size() || (xml_[pos_] != '"' && xml_[pos_] != '\'')) Malformed("an attribute has no quotes");
      const char quote = xml_[pos_++];
      // The value ends at the next matching quote, so the other quote character may appear inside
      // it; entities in it are decoded.
      const std::size_t end = xml_.find(quote, pos_);
      if (end == std::string::npos) Malformed("an attribute has no end");
      element.attributes[attribute] = Unescaped(xml_.substr(pos_, end - pos_));
      pos_ = end + 1;
    }
    // Content loop: the text up to the next '<' is decoded and appended. The markup after it is
    // then a comment, the matching end tag, or a child element that is read recursively.
    for (;;) {
      const std::size_t textEnd = xml_.find('<', pos_);
      if (textEnd == std::string::npos) Malformed("element <" + element.name + "> has no end");
      element.text += Unescaped(xml_.substr(pos_, textEnd - pos_));
      pos_ = textEnd;
      if (StartsWith("<!--")) {
        SkipPast("-->");
      } else if (StartsWith("</")) {
        pos_ += 2;
        // The end tag must name the same element, so "<key></value>" is rejected.
        if (ReadName() != element.name) Malformed("element <" + element.name + "> ends wrongly");
        SkipBlanks();
        Expect('>');
        return element;
      } else {
        element.children.push_back(ReadElement());
      }
    }
  }

  const std::string& xml_;
  std::size_t pos_ = 0;
};

// name-hex wins when both attributes are present; either way the result is the raw bytes.
std::string NameOf(const TElement& element) {
  if (auto hex = element.attributes.find("name-hex"); hex != element.attributes.end()) return FromHex(hex->second);
  if (auto name = element.attributes.find("name"); name != element.attributes.end()) return name->second;
  Malformed("<" + element.name + "> without a name");
}

void ReadKey(const TElement& element, TRegistryKeyNode& key) {
  for (const TElement& child : element.children) {
    if (child.name == "key") {
      // FindOrAdd merges keys of the same name under one parent into one node, and the contents of
      // both elements are read into it.
      TRegistryKeyNode& sub = key.FindOrAdd(NameOf(child));
      ReadKey(child, sub);
    } else if (child.name == "value") {
      auto hex = child.attributes.find("data-hex");
      // data-hex takes precedence over the element text; the type attribute is not read.
      key.SetValue(NameOf(child), hex != child.attributes.end() ? FromHex(hex->second) : child.text);
    } else {
      Malformed("unexpected <" + child.name + ">");
    }
  }
}

}  // namespace

std::string RegistryToXml(const TRegistryKeyNode& roots) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<registry>\n";
  // The roots node itself is not written; its subkeys become the top-level key elements at depth
  // 1. An empty tree gives just the registry element.
  for (const auto& root : roots.SubKeys) WriteKey(*root, 1, out);
  out += "</registry>\n";
  return out;
}

std::unique_ptr<TRegistryKeyNode> RegistryFromXml(const std::string& xml) {
  const TElement document = TXmlReader(xml).ReadDocument();
  if (document.name != "registry") Malformed("the document is no registry");
  auto roots = std::make_unique<TRegistryKeyNode>();
  // Checked here because ReadKey would also accept value elements, and the top level must not hold
  // any.
  for (const TElement& child : document.children) {
    if (child.name != "key") Malformed("unexpected <" + child.name + "> at the top");
  }
  ReadKey(document, *roots);
  return roots;
}
