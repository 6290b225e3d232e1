#pragma once

#include "model/ProductRules.h"
#include "model/SpinField.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mq {

// What the statistics report reads of the products window.
struct ProductsSnapshot;

// The products window without its widgets: the state of every control on its four pages, the
// figures, and one method per user action. Each action runs the window's handlers in their order;
// a control that a handler changes runs its own handler at once, as a changed box, selection or
// field text does on screen. The window forwards its events here and shows the controls' state;
// the estimator drives the same actions.
class ProductsModel {
public:
    ProductsModel();

    // The calculator's edition, which the router and groupware rules read when they run.
    void setEdition(std::int32_t osFlag) { osFlag_ = osFlag; }

    // The window.
    void clearPage(int tabIndex); // BtnProdClearClick with the page of this index on display
    // The products total typed over by hand; the next page event writes it again.
    void typeTotal(std::string_view text) { c_.EProdTotalmem.assign(text); }

    // Macintosh services.
    void checkMac(bool checked);
    void typeMacField(MacField field, std::string_view text);
    void leaveMacField(MacField field);

    // Router.
    void checkRouter(bool checked);
    void checkProtocol(Protocol protocol, bool checked);
    void typePppLinks(std::string_view text);
    void selectMedium(int item); // RGbuffersizeClick: 0 Ethernet, 1 TokenRing, 2 FDDI
    void typeExtraBuffers(std::string_view text);

    // Management agents.
    void checkAgent(Agent agent, bool checked);
    void checkConnect(bool checked);
    void checkVideo(bool checked);
    void typeVideoClients(std::string_view text);

    // Groupware server.
    void selectGroupware(int item); // RBtnPostora: 0 "Disabled", 1 "Version 5"
    void selectAccessMode(int item);
    void leaveAccessMode();
    enum class GroupwareField { Users, FileThreads, TcpThreads };
    void typeGroupwareField(GroupwareField field, std::string_view text);
    void leaveGroupwareField(GroupwareField field);

    // The controls as the last action left them, named after the window's widgets.
    struct Controls {
        Controls();
        // Macintosh services: the fields and their labels are enabled with the box.
        bool CBoxKVMacEnable = false;
        std::array<SpinField, kMacFields.size()> macFields;
        bool macLabelsEnabled = false;
        std::string EMacTotal = "0";
        // Router: the protocol group, the medium, the buffer fields and their label are enabled with
        // the box; each protocol box and ELinkPPP have their own state as well.
        bool CBoxQRXenabled = false;
        std::array<bool, kProtocolCount> protocols{};
        std::array<bool, kProtocolCount> protocolEnabled{};
        SpinField ELinkPPP;
        int medium = 0; // the network medium: 0 Ethernet, 1 TokenRing, 2 FDDI
        bool routerPartsEnabled = false;
        std::string TotalRcvBuf = "0";
        SpinField EPktRcvBuffers;
        // Management agents.
        bool CBNMS = false;
        bool CBnmsAgent = false;
        bool CBtrafAgent = false;
        bool CBKVC = false;
        bool CBVideo = false;
        SpinField EVideoClnts;
        // Groupware server: the labels, the access mode and the two outputs are enabled together.
        int RBtnPostora = 0;
        int RBtnAccessMode = 0;
        bool groupwarePartsEnabled = false;
        SpinField EUser;
        SpinField EFileThreads;
        SpinField ETcpThreads;
        std::string EditProcTyp;
        std::string EditRAM;
        bool WarningLabelShown = false;
        // The window.
        std::string EProdTotalmem = "0";
        bool operator==(const Controls&) const = default;
    };
    const Controls& controls() const { return c_; }

    // The figures of the four pages and the total, as the last events left them.
    const ProductFigures& figures() const { return figures_; }
    const RouterState& routerState() const { return router_; }
    const GroupwareParts& groupwareParts() const { return groupware_; }
    // The computed receive buffers and the extra ones, as the router's last recalculation used them.
    std::int32_t receiveBuffers() const { return router_.TotalRcvBufs; }
    bool operator==(const ProductsModel&) const = default;

private:
    // Control changes made by a handler: each runs the changed control's own handler.
    void setMacEnabled(bool checked);
    void setRouterEnabled(bool checked);
    void setProtocol(Protocol protocol, bool checked);
    void setMedium(int item);
    void setAgent(bool& box, bool checked, Agent agent);
    void setConnect(bool checked);
    void setVideo(bool checked);
    void setPostora(int item);
    void setAccessMode(int item);
    void setMacField(std::size_t index, std::int64_t value);
    void setPppLinks(std::int64_t value);
    void setVideoClients(std::int64_t value);
    void setGroupwareField(SpinField& field, std::int64_t value);

    // The window's handlers.
    void RecalcProducts();
    void CBoxKVMacEnableClick();
    void EMacAfpSessChange();
    void macFieldExit();
    void CBoxQRXenabledClick();
    void ResetRouter();
    void EnableRouter();
    void DisableRouter();
    void protocolClick(Protocol protocol);
    void CBsnaClick();
    void CBpppClick();
    void ELinkPPPChange();
    void RGbuffersizeClick();
    void agentClick(Agent agent);
    void CBKVCClick();
    void CBVideoClick();
    void EVideoClntsChange();
    void RBtnPostoraClick();
    void EUserChange();

    MacInputs macInputs() const;
    RouterInputs routerInputs() const;
    AgentsInputs agentsInputs() const;
    GroupwareInputs groupwareInputs() const;
    void showMac(const MacTexts& texts);
    void showRouter(const RouterTexts& texts);
    void showGroupware(const GroupwareTexts& texts);
    SpinField& groupwareField(GroupwareField field);

    std::int32_t osFlag_ = 0;
    Controls c_;
    ProductFigures figures_;
    RouterState router_;
    AgentsState agents_;
    GroupwareParts groupware_;
};

// What the report reads of the products window: its boxes and figures.
ProductsSnapshot productsSnapshot(const ProductsModel& products);

} // namespace mq
