package com.kitewell.orvalent.api;

public class OV_Exception extends Exception {
}
