// SPDX-License-Identifier: GPL-3.0-or-later
// TSnmpClient without the network: what creation sets up and how the
// community and the resets reach the three messages.

#include "snmp/SnmpClient.h"

#include <gtest/gtest.h>

namespace {

// Covers the state a TSnmpClient and its query, reply and trap messages share without sending
// anything. The client holds host, ports and community as plain settings; a message picks them up
// when it is created or reset, so a changed host or port reaches it at the next ResetMessage.
// SetCommunity is different: it passes the new text on at once, and a message whose community
// really changes is reset by that and loses its bindings.
TEST(SnmpClient, CreationDefaults) {
    TSnmpClient client;
    EXPECT_EQ(client.Host, "");
    EXPECT_EQ(client.Port, 161);
    EXPECT_EQ(client.TrapPort, 162);
    EXPECT_EQ(client.Community(), "tarnel");
    EXPECT_EQ(client.ReceiveTimeout, 5000);
    EXPECT_EQ(client.BufferSize, 8192);
    EXPECT_FALSE(client.BroadcastEnabled);
    EXPECT_FALSE(client.Active());
    struct Expected {
        TSnmpMessage* message;
        int32_t port;
    };
    // The trap message starts with TrapPort, the other two with Port.
    for (const Expected& e :
         {Expected{client.QueryMessage.get(), 161}, Expected{client.ReplyMessage.get(), 161},
          Expected{client.TrapMessage.get(), 162}}) {
        ASSERT_NE(e.message, nullptr);
        EXPECT_EQ(e.message->OwnerClient, &client);
        EXPECT_EQ(e.message->CommunityName, "tarnel");
        EXPECT_EQ(e.message->PeerHost, "");
        EXPECT_EQ(e.message->PeerPort, e.port);
        EXPECT_EQ(e.message->BindingCount(), 0);
    }
}

TEST(SnmpClient, ResetTakesHostPortAndCommunityFromTheClient) {
    TSnmpClient client;
    client.Host = "127.0.0.1";
    client.Port = 1161;
    client.TrapPort = 1162;
    // Packet and the binding are there to show what a reset keeps and what it drops.
    client.QueryMessage->Packet = "kept";
    client.QueryMessage->AddBinding("1.3", "", 4);
    // Plain stored values: nothing changes until a reset.
    EXPECT_EQ(client.QueryMessage->PeerPort, 161);
    for (auto* message : {client.QueryMessage.get(), client.TrapMessage.get()})
        message->ResetMessage();
    EXPECT_EQ(client.QueryMessage->PeerHost, "127.0.0.1");
    EXPECT_EQ(client.QueryMessage->PeerPort, 1161);
    EXPECT_EQ(client.QueryMessage->BindingCount(), 0);
    EXPECT_EQ(client.QueryMessage->Packet, "kept");
    EXPECT_EQ(client.TrapMessage->PeerHost, "127.0.0.1");
    EXPECT_EQ(client.TrapMessage->PeerPort, 1162);
}

TEST(SnmpClient, SetCommunity) {
    TSnmpClient client;
    client.QueryMessage->AddBinding("1.3.6.1.2.1.1.1.0", "", 4);
    client.QueryMessage->PduTag = GetRequestPdu;
    // If this reset the query, the binding and tag set above would be gone.
    client.SetCommunity("tarnel"); // the same text does nothing
    EXPECT_EQ(client.QueryMessage->BindingCount(), 1);
    EXPECT_EQ(client.QueryMessage->PduTag, GetRequestPdu);

    // The reply already holds the new text and keeps its bindings; the others reset.
    client.ReplyMessage->ChangeCommunity("Tarnel");
    // Added after ChangeCommunity, which would otherwise have removed it.
    client.ReplyMessage->AddBinding("1.3", "reply", 4);
    client.TrapMessage->AddBinding("1.3", "trap", 4);
    client.SetCommunity("Tarnel");
    EXPECT_EQ(client.Community(), "Tarnel");
    EXPECT_EQ(client.QueryMessage->BindingCount(), 0);
    // Back to 0 from GetRequestPdu, so a caller has to set the tag again after changing the
    // community.
    EXPECT_EQ(client.QueryMessage->PduTag, 0);
    EXPECT_EQ(client.ReplyMessage->BindingCount(), 1);
    EXPECT_EQ(client.TrapMessage->BindingCount(), 0);
    for (auto* message :
         {client.QueryMessage.get(), client.ReplyMessage.get(), client.TrapMessage.get()})
        EXPECT_EQ(message->CommunityName, "Tarnel");

    // A later reset takes the stored text.
    client.QueryMessage->ResetMessage();
    EXPECT_EQ(client.QueryMessage->CommunityName, "Tarnel");
}

} // namespace
