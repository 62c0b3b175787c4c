"""End-to-end test harness: a loopback stand-in of the cloud, a throw-away
CA, and runners that start the built program as a user would."""

from .ca import TestCA
from .cloud import route_project_lookup
from .case import OrvexTestCase
from .env import build_env
from .faults import CloseMidBody, Delay, Drop, Fault, Garbage, Hang
from .http1 import Request, Response, json_response
from .routes import Route
from .runner import (Result, RunTimeout, Sandbox, SanitizerReport, check_sanitizer_report, orvex_binary,
                     run_orvex, run_program)
from .standin import StandIn
from .screen import Screen
from .terminal import Terminal, spawn_orvex

__all__ = [
    "route_project_lookup",
    "TestCA", "OrvexTestCase", "build_env", "CloseMidBody", "Delay", "Drop", "Fault",
    "Garbage", "Hang", "Request", "Response", "json_response", "Route", "Result",
    "RunTimeout", "Sandbox", "SanitizerReport", "check_sanitizer_report", "orvex_binary", "run_orvex",
    "run_program", "StandIn", "Terminal", "spawn_orvex",
]
