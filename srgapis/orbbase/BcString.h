#pragma once

// An owned copy of one C text (or none).
class BcString {
public:
    explicit BcString(const char* text = nullptr);
    ~BcString();
    BcString(const BcString& other);
    BcString& operator=(const BcString& other);
    const char* operator=(const char* text);
    const char* c_str() const { return m_text; }

private:
    char* m_text = nullptr;
};
