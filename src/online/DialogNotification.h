#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "online/NoticeFormat.h"

// The maker's remote notices: each time its screen is created it may show the notice kept from an
// earlier poll (update request, message, another game, a link), then polls the notice service once.
// Its dialog is the child "Body" of its own object.
class DialogNotification : public engine::Component {
public:
    static constexpr int CRITICAL_UPDATE = 1;
    static constexpr int UPDATE = 2;
    static constexpr int PUBLICITY = 3;
    static constexpr int INTERNAL_MESSAGE = 4;
    static constexpr int MESSAGE = 5;
    static constexpr int PUBLICITY_MESSAGE_FIX = 6;
    static constexpr int PUBLICITY_MESSAGE_LINK = 7;

    static inline const std::string BOTO_DESCARGAR = "download";
    static inline const std::string BOTO_OK = "OK";
    static inline const std::string BOTO_DESPRES = "later";
    static inline const std::string BOTO_CANCELAR = "close";
    static inline const std::string BOTO_NO_GRACIES = "no_thanks";

    static inline const std::string kInformationKey = "text_information2";
    static inline const std::string kTicksKey = "DialogNoti";
    static inline const std::string kFirstOpenKey = "firts_time_open_app";
    static inline const std::string kNoMorePrefix = "NO_MORE";

    // A dialog (a notice or the rate prompt) has been shown since the component was last created.
    static inline bool shaMostrat = false;
    // The component's own log lines, and "NO" as the platform of the poll.
    static inline bool debug = false;
    // The local wall clock; tests set their own.
    static inline std::function<std::time_t()> clock;

    // Configuration: the notice endpoint and the image address prefix.
    static std::string pathNotification();
    static std::string URL_IMAGE();

    void awake() override;

    // ---- the service side ----
    engine::Task downloadNotifications();
    engine::Task downloadImage(std::vector<std::string> info);
    // The address of one poll, as it is sent.
    static std::string pollAddress();
    static std::string getInformation();
    static std::vector<std::string> getSplitInformation();
    static void saveInformation(const std::vector<std::string>& info);
    static std::string getIdNotificationSaved();
    static std::string getPackageNameNotificationSaved();
    static int64_t getTicks();
    static void saveTicks();
    static void resetTicks();
    static bool isFirstOpenApp();
    static void saveFirstOpenApp(bool firtsCoins);
    static void dontShowMore(const std::string& message_id, const std::string& package);
    static bool isDontShowMore(const std::string& message_id, const std::string& package);
    static std::vector<std::string> JSonToArray(const std::string& text) { return notice::JSonToArray(text); }
    // PNG bytes of a decoded picture as Base64; nullopt when there is nothing to encode.
    static std::optional<std::string> Texture2DToBase64(const std::vector<uint8_t>& png);
    static void showLog(const std::string& txt);
    static void showLogError(const std::string& txt);
    // Handles one poll answer: parse, clear the day mark for a new notice, store, fetch its image.
    void receiveNotice(const std::string& body);

    // ---- the dialog side ----
    void showDialog();
    void create(int MESSAGE_TYPE, const std::string& missatge, const std::string& package,
                const std::string& message_id, const std::string& image, const std::string& url);

    // A decoded notice picture, registered with the engine under `sprite`.
    struct Sprite {
        std::string sprite;
        int width = 0, height = 0;
        float pivotX = 0.5f, pivotY = 0.5f;
    };
    static std::optional<Sprite> Base64ToSprite(const std::string& base64);
    // Decodes PNG or JPEG data after the size checks and re-encodes it as PNG; the reason in *error.
    static std::optional<std::vector<uint8_t>> decodeToPng(const std::vector<uint8_t>& data, std::string* error,
                                                           int* width = nullptr, int* height = nullptr);

    // The built dialog's buttons: main (download or OK), second (later or close), third (no thanks).
    engine::Button* mainButton() const { return buttons_[0].get(); }
    engine::Button* secondButton() const { return buttons_[1].get(); }
    engine::Button* thirdButton() const { return buttons_[2].get(); }

private:
    void pressMain();
    void pressSecond();
    void pressThird();
    static std::time_t now();

    int type_ = 0;
    std::string messageId_, package_, link_;
    engine::Ref<engine::GameObject> body_;
    engine::Ref<engine::Button> buttons_[3];
};
