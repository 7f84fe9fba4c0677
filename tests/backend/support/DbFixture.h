/*
 * Boots an HttpServer with a DbServer on it for each test and takes both down afterwards. Tests
 * talk to it as clients through Send and Target, or reach past the access rules with Admin and
 * AdminSet, which run on the server's strand. The folder and the tokens belong to the fixture, not
 * to one boot, so they survive a Shutdown and a second Boot.
 */
#pragma once

#include "backend/db/DbServer.h"
#include "backend/server/HttpServer.h"
#include "tests/backend/StrandCall.h"
#include "tests/backend/support/FakeTokens.h"
#include "tests/backend/support/RawClient.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <future>
#include <memory>
#include <string>

namespace backendtest {

// A database server on a free loopback port over a fresh store, with fake tokens.
class DbFixture : public ::testing::Test {
protected:
    void SetUp() override { Boot(); }
    void TearDown() override { Shutdown(); }

    // To use other limits or to test a restart, call Shutdown first and then Boot; the same
    // backend.sqlite is opened again.
    void Boot(backend::HttpServer::Limits limits = {}, backend::DbServer::Bounds bounds = {})
    {
        http = std::make_unique<backend::HttpServer>(limits);
        db = std::make_unique<backend::DbServer>(*http, tokens, folder.path() / "backend.sqlite", "/db", bounds);
        // A fixed clock makes times the server writes predictable.
        db->SetClock([] { return int64_t(1700000000000); });
        ASSERT_TRUE(db->Open());
        ASSERT_TRUE(http->Start("127.0.0.1", 0));
        client = std::make_unique<httplib::Client>("127.0.0.1", http->Port());
        client->set_read_timeout(20, 0);
    }
    void Shutdown()
    {
        // The server stops before db goes, since db was built on a reference to it. The null check
        // lets TearDown follow a test's own Shutdown.
        if (http)
            http->Stop();
        db.reset();
        http.reset();
    }
    // "/db<path>.json?auth=<token>"
    static std::string Target(const std::string& path, const std::string& token = {}, const std::string& extra = {})
    {
        std::string t = "/db" + path + ".json";
        // Path "/a", token "t" and extra "x=1" give "/db/a.json?auth=t&x=1". Nothing is
        // percent-encoded here, so callers pass text that is already fit for a query.
        std::string q = token.empty() ? extra : "auth=" + token + (extra.empty() ? "" : "&" + extra);
        return q.empty() ? t : t + "?" + q;
    }
    engine::Json Admin(const std::string& path) { return OnStrandOf(*http, [&] { return db->Read(path); }); }
    void AdminSet(const std::string& path, const engine::Json& v)
    {
        ASSERT_TRUE(OnStrandOf(*http, [&] { return db->ServerSet(path, v).ok(); }));
    }
    httplib::Result Send(const std::string& method, const std::string& target, const std::string& body = {})
    {
        httplib::Request req;
        req.method = method;
        req.path = target;
        req.body = body;
        if (!body.empty())
            req.set_header("Content-Type", "application/json");
        return client->send(req);
    }

    testsupport::TempFolder folder{"quillora-db"};
    FakeTokens tokens;
    std::unique_ptr<backend::HttpServer> http;
    std::unique_ptr<backend::DbServer> db;
    std::unique_ptr<httplib::Client> client;
};

} // namespace backendtest
