#pragma once
#include <cstdint>
#include <string>

// One drawn row of the question database, and the question line the game screen shows for it.
class preguntes {
public:
    preguntes() = default;
    preguntes(int32_t d, std::string p, std::string s, std::string r1)
        : dificultat_(d), pregunta_(std::move(p)), solucio_(std::move(s)), resposta1_(std::move(r1)) {}

    const std::string& tema() const { return tema_; }
    void tema(std::string v) { tema_ = std::move(v); }
    int32_t dificultat() const { return dificultat_; }
    void dificultat(int32_t v) { dificultat_ = v; }
    // Enciphered, as stored.
    const std::string& pregunta() const { return pregunta_; }
    void pregunta(std::string v) { pregunta_ = std::move(v); }
    // Enciphered, as stored.
    const std::string& solucio() const { return solucio_; }
    void solucio(std::string v) { solucio_ = std::move(v); }
    // The wrong answer, plain text.
    const std::string& resposta1() const { return resposta1_; }
    void resposta1(std::string v) { resposta1_ = std::move(v); }
    int32_t tematrivial() const { return tematrivial_; }
    void tematrivial(int32_t v) { tematrivial_ = v; }
    int32_t mida() const { return mida_; }
    void mida(int32_t v) { mida_ = v; }
    const std::string& shufledQuestion() const { return shufledQuestion_; }
    void shufledQuestion(std::string v) { shufledQuestion_ = std::move(v); }

    // "difficulty;question;answer A;answer B;index of the right answer", answers in random order.
    // Throws when the question or the right answer does not decipher.
    void shufleQuestion();
    // "difficulty;question;right answer;wrong answer", deciphered, unshuffled.
    std::string ToString() const;
    static std::string getDecode(const std::string& txt);

private:
    std::string tema_;
    int32_t dificultat_ = 0;
    std::string pregunta_;
    std::string solucio_;
    std::string resposta1_;
    int32_t tematrivial_ = 0;
    int32_t mida_ = 0;
    std::string shufledQuestion_;
};
